#include "WmReadings.h"

#include "XcbLink.h"

#include <QByteArray>
#include <QMargins>
#include <QWindow>

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace {

constexpr std::array<std::string_view, 4> NotNormal{"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ",
                                                    "_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_HIDDEN"};
constexpr std::uint32_t MaxStates = 64;
// In 32-bit units: more atoms than any window manager lists as supported.
constexpr std::uint32_t MaxSupported = 1024;

xcb_atom_t Atom(xcb_connection_t *C, std::string_view Name)
{
    // The 0 has the server create the atom if nobody has named it yet. The length goes along, so
    // Name needs no terminating zero.
    const TXcbReply<xcb_intern_atom_reply_t> Reply(
        xcb_intern_atom_reply(C, xcb_intern_atom(C, 0, static_cast<std::uint16_t>(Name.size()), Name.data()), nullptr));
    return Reply != nullptr ? Reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The toolkit's connection and the root window of its first screen, or none off X.
std::optional<std::pair<xcb_connection_t *, xcb_window_t>> XcbRoot()
{
    xcb_connection_t *C = XcbConnection();
    if (C == nullptr)
        return std::nullopt;
    const xcb_screen_t *Screen = xcb_setup_roots_iterator(xcb_get_setup(C)).data;
    if (Screen == nullptr)
        return std::nullopt;
    return std::pair{C, Screen->root};
}

xcb_atom_t StateAtom(xcb_connection_t *C)
{
    // Made once: atoms live as long as the server.
    static const xcb_atom_t State = Atom(C, "_NET_WM_STATE");
    return State;
}

// The window's ancestor just below the root: the window manager's frame window, or the window
// itself where it is not reparented.
xcb_window_t TopAncestor(xcb_connection_t *C, xcb_window_t Id, xcb_window_t Root)
{
    // Bounded: a tree deeper than this is none a window manager builds.
    for (int Depth = 0; Depth < 16; ++Depth) {
        const TXcbReply<xcb_query_tree_reply_t> Tree(xcb_query_tree_reply(C, xcb_query_tree(C, Id), nullptr));
        if (Tree == nullptr)
            return XCB_WINDOW_NONE;
        if (Tree->parent == Root || Tree->parent == XCB_WINDOW_NONE)
            return Id;
        Id = Tree->parent;
    }
    return XCB_WINDOW_NONE;
}

}  // namespace

TPropertyChange PropertyChangeIn(const QByteArray &EventType, const void *Message)
{
    // Message may be read as an xcb event only once the type says it is one; other platforms pass
    // other structures.
    if (EventType != "xcb_generic_event_t")
        return TPropertyChange::None;
    const auto *Event = static_cast<const xcb_generic_event_t *>(Message);
    // The top bit marks an event another client sent: 28, a property notify, then arrives as 156,
    // and must still match.
    if ((Event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY)
        return TPropertyChange::None;
    xcb_connection_t *C = XcbConnection();
    const xcb_atom_t Changed = static_cast<const xcb_property_notify_event_t *>(Message)->atom;
    return C != nullptr && Changed == StateAtom(C) ? TPropertyChange::States : TPropertyChange::Other;
}

bool FrameEventIn(const QByteArray &EventType, const void *Message)
{
    if (EventType != "xcb_generic_event_t")
        return false;
    const auto Type = static_cast<const xcb_generic_event_t *>(Message)->response_type & ~0x80;
    return Type == XCB_CONFIGURE_NOTIFY || Type == XCB_REPARENT_NOTIFY;
}

std::optional<TServerWindow> ReadServerWindow(const QWindow &Window)
{
    xcb_connection_t *C = XcbConnection();
    // The handle is tested before winId() is called, as winId() would create the native window.
    if (C == nullptr || Window.handle() == nullptr)
        return std::nullopt;
    const auto Id = static_cast<xcb_window_t>(Window.winId());
    static const auto States = [C] {
        std::array<xcb_atom_t, NotNormal.size()> Atoms{};
        std::transform(NotNormal.begin(), NotNormal.end(), Atoms.begin(), [C](std::string_view N) { return Atom(C, N); });
        return Atoms;
    }();
    const auto StateCookie = xcb_get_property(C, 0, Id, StateAtom(C), XCB_ATOM_ATOM, 0, MaxStates);
    const auto GeometryCookie = xcb_get_geometry(C, Id);
    const TXcbReply<xcb_get_property_reply_t> StateReply(xcb_get_property_reply(C, StateCookie, nullptr));
    const TXcbReply<xcb_get_geometry_reply_t> Geometry(xcb_get_geometry_reply(C, GeometryCookie, nullptr));
    if (Geometry == nullptr)
        return std::nullopt;
    TServerWindow Read;
    Read.Size = QSize(Geometry->width, Geometry->height);
    // A property that is not set comes back with format 0, which leaves Normal true. So does an
    // empty list.
    if (StateReply != nullptr && StateReply->format == 32 && StateReply->type == XCB_ATOM_ATOM) {
        const auto *Set = static_cast<const xcb_atom_t *>(xcb_get_property_value(StateReply.get()));
        // The length is in bytes, four to an atom: 12 bytes are 3 states.
        const int Count = xcb_get_property_value_length(StateReply.get()) / 4;
        Read.Normal = std::none_of(Set, Set + Count, [](xcb_atom_t A) {
            return std::find(States.begin(), States.end(), A) != States.end();
        });
    }
    return Read;
}

QRect DrawnFrame(const QRect &Own, const std::optional<QRect> &Ancestor, const std::optional<QMargins> &Told,
                 bool Promised)
{
    // Until a window manager that publishes extents has told them, its frame window may be
    // one it still builds, or hold invisible borders round the frame (mutter).
    if (!Told && Promised)
        return Own;
    const QRect Drawn = Ancestor.value_or(Own);
    if (!Told)
        return Drawn;
    // A frame window may reach past what is drawn (invisible resize borders, shadows): the
    // extents are the visible frame, where they fit the frame window at all. Its size only is
    // compared: the window manager may move the frame window between the reading of the
    // window's place and of its own (mutter, while it places a new window).
    const QRect Extended = Own.marginsAdded(*Told);
    const QSize Room = Drawn.size();
    return Room.expandedTo(Extended.size()) == Room ? Extended : Drawn;
}

std::optional<TServerFrame> ReadServerFrame(const QWindow &Window)
{
    const auto Root = XcbRoot();
    if (!Root || Window.handle() == nullptr)
        return std::nullopt;
    xcb_connection_t *C = Root->first;
    static const xcb_atom_t Extents = Atom(C, "_NET_FRAME_EXTENTS");
    const auto Id = static_cast<xcb_window_t>(Window.winId());
    const auto GeometryCookie = xcb_get_geometry(C, Id);
    const auto PlaceCookie = xcb_translate_coordinates(C, Id, Root->second, 0, 0);
    const auto ExtentsCookie = xcb_get_property(C, 0, Id, Extents, XCB_ATOM_CARDINAL, 0, 4);
    static const xcb_atom_t Supported = Atom(C, "_NET_SUPPORTED");
    const auto SupportedCookie = xcb_get_property(C, 0, Root->second, Supported, XCB_ATOM_ATOM, 0, MaxSupported);
    const xcb_window_t Top = TopAncestor(C, Id, Root->second);
    const TXcbReply<xcb_get_property_reply_t> Promises(xcb_get_property_reply(C, SupportedCookie, nullptr));
    bool Promised = false;
    if (Promises != nullptr && Promises->format == 32 && Promises->type == XCB_ATOM_ATOM) {
        const auto *Set = static_cast<const xcb_atom_t *>(xcb_get_property_value(Promises.get()));
        const int Count = xcb_get_property_value_length(Promises.get()) / 4;
        Promised = std::find(Set, Set + Count, Extents) != Set + Count;
    }
    const TXcbReply<xcb_get_geometry_reply_t> Geometry(xcb_get_geometry_reply(C, GeometryCookie, nullptr));
    const TXcbReply<xcb_translate_coordinates_reply_t> Place(xcb_translate_coordinates_reply(C, PlaceCookie, nullptr));
    const TXcbReply<xcb_get_property_reply_t> Told(xcb_get_property_reply(C, ExtentsCookie, nullptr));
    if (Geometry == nullptr || Place == nullptr)
        return std::nullopt;
    // A window manager that does not reparent draws its frame as the window's own border.
    const int Border = Geometry->border_width;
    const QRect Own(Place->dst_x - Border, Place->dst_y - Border, Geometry->width + 2 * Border,
                    Geometry->height + 2 * Border);
    std::optional<QRect> Ancestor;
    // Where the window sits inside the frame window, which moves with it.
    std::optional<QPoint> InAncestor;
    if (Top != Id && Top != XCB_WINDOW_NONE) {
        const auto InTopCookie = xcb_translate_coordinates(C, Id, Top, 0, 0);
        const TXcbReply<xcb_get_geometry_reply_t> Outer(xcb_get_geometry_reply(C, xcb_get_geometry(C, Top), nullptr));
        const TXcbReply<xcb_translate_coordinates_reply_t> InTop(xcb_translate_coordinates_reply(C, InTopCookie, nullptr));
        if (Outer != nullptr)
            Ancestor = QRect(Outer->x, Outer->y, Outer->width + 2 * Outer->border_width,
                             Outer->height + 2 * Outer->border_width);
        if (Outer != nullptr && InTop != nullptr)
            InAncestor = QPoint(Outer->border_width + InTop->dst_x - Border, Outer->border_width + InTop->dst_y - Border);
    }
    std::optional<QMargins> Margins;
    if (Told != nullptr && Told->format == 32 && xcb_get_property_value_length(Told.get()) == 16) {
        // Left, right, top, bottom.
        const auto *E = static_cast<const std::uint32_t *>(xcb_get_property_value(Told.get()));
        Margins = QMargins(static_cast<int>(E[0]), static_cast<int>(E[2]), static_cast<int>(E[1]), static_cast<int>(E[3]));
    }
    const QRect Frame = DrawnFrame(Own, Ancestor, Margins, Promised);
    // The window's place by the same reading as the frame's: the window's own place and the frame
    // window's are read apart, and one may be from before a move the other is from after.
    QRect Client = Own;
    if (Ancestor && InAncestor && Frame == *Ancestor)
        Client.moveTopLeft(Ancestor->topLeft() + *InAncestor);
    return TServerFrame{Frame, Ancestor.value_or(Own), Client};
}

bool WindowManagerRuns()
{
    const auto Root = XcbRoot();
    if (!Root)
        return false;
    const auto [C, RootWindow] = *Root;
    const TXcbReply<xcb_get_property_reply_t> Check(xcb_get_property_reply(
        C, xcb_get_property(C, 0, RootWindow, Atom(C, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1), nullptr));
    return Check != nullptr && xcb_get_property_value_length(Check.get()) == 4;
}

bool PointerButtonHeld()
{
    const auto Root = XcbRoot();
    if (!Root)
        return false;
    const auto [C, RootWindow] = *Root;
    const TXcbReply<xcb_query_pointer_reply_t> Pointer(xcb_query_pointer_reply(C, xcb_query_pointer(C, RootWindow), nullptr));
    // The mask also carries modifier keys and the wheel's buttons 4 and 5, which must not count as
    // a held button.
    constexpr std::uint16_t Buttons = XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3;
    return Pointer != nullptr && (Pointer->mask & Buttons) != 0;
}
