// Tells when the first frame of the program started next reaches the X server: reports on its
// standard output "ready" once it watches, then the monotonic clock's nanoseconds at the first
// drawing into a window after the first window is mapped, and ends. The same for every program
// measured.

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

bool IsDamage(const xcb_generic_event_t *Event, const xcb_query_extension_reply_t *Damage)
{
    return (Event->response_type & 0x7f) == Damage->first_event + XCB_DAMAGE_NOTIFY;
}

void RoundTrip(xcb_connection_t *X) { std::free(xcb_get_input_focus_reply(X, xcb_get_input_focus(X), nullptr)); }

}  // namespace

int main()
{
    xcb_connection_t *X = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(X)) {
        std::fprintf(stderr, "frame_watch: no display\n");
        return 1;
    }
    const xcb_query_extension_reply_t *Damage = xcb_get_extension_data(X, &xcb_damage_id);
    if (Damage == nullptr || !Damage->present) {
        std::fprintf(stderr, "frame_watch: the display has no DAMAGE extension\n");
        return 1;
    }
    std::free(xcb_damage_query_version_reply(X, xcb_damage_query_version(X, 1, 1), nullptr));
    const xcb_window_t Root = xcb_setup_roots_iterator(xcb_get_setup(X)).data->root;
    const std::uint32_t Mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(X, Root, XCB_CW_EVENT_MASK, &Mask);
    const xcb_damage_damage_t Watch = xcb_generate_id(X);
    // Drawing into any window is drawing into the root window's inferiors.
    xcb_damage_create(X, Watch, Root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    RoundTrip(X);
    std::printf("ready\n");
    std::fflush(stdout);
    // The screen changes before any window is mapped (the root window is first drawn), so
    // only drawing after the first map counts: no window is drawn before it is mapped.
    bool Mapped = false;
    while (xcb_generic_event_t *Event = xcb_wait_for_event(X)) {
        const bool Drawn = Mapped && IsDamage(Event, Damage);
        if ((Event->response_type & 0x7f) == XCB_MAP_NOTIFY)
            Mapped = true;
        std::free(Event);
        if (Drawn) {
            timespec Now{};
            clock_gettime(CLOCK_MONOTONIC, &Now);
            std::printf("%lld\n", static_cast<long long>(Now.tv_sec) * 1000000000LL + Now.tv_nsec);
            std::fflush(stdout);
            break;
        }
    }
    xcb_disconnect(X);
    return 0;
}
