#pragma once

#include <xcb/xcb.h>

#include <string>

// libxcb writes the reason a server gives for refusing a connection straight to standard
// error, raw, NUL bytes and all, and the toolkit's connection would write it once more before
// its own complaint. The program connects first, with what is written meanwhile caught.
struct TXAnswer {
    bool Answered = false;                  // the server answered within the time given
    xcb_connection_t *Connection = nullptr; // the connection, when it was let in
    std::string Refusal;                    // what was written on standard error, when it was not
};

// Connects to Display (the default one when empty) as the toolkit will, waiting at most
// Seconds. Called while no other thread writes on standard error. Throws std::system_error
// when no thread can be started for the wait.
TXAnswer ConnectQuietly(const std::string &Display, int Seconds);

// The server's reason as one printable line: control bytes and the padding after it left out.
std::string PrintableReason(const std::string &Raw);
