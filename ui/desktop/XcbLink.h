#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

// The toolkit's own connection to the X server, or nullptr where the xcb platform is not the
// one in use: other platforms may offer the same interface (the offscreen one does) without a
// server the program's windows live on.
xcb_connection_t *XcbConnection();

// The size in device pixels of the X screen the toolkit's windows open on, or an empty size
// where the xcb platform is not the one in use.
struct TDeviceSize {
    int Width = 0;
    int Height = 0;
};
TDeviceSize XScreenDeviceSize();

// A reply of the server, which xcb hands over to be freed with free().
struct TXcbFree {
    void operator()(void *Reply) const { std::free(Reply); }
};
template <typename T>
using TXcbReply = std::unique_ptr<T, TXcbFree>;
