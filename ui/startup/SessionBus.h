#pragma once

#include <optional>
#include <string>

// The session bus the toolkit's accessibility bridge connects to while the window's widgets
// are made, with no bound on the wait: a bus that takes the connection and never answers
// would keep the window from ever showing.

// A bus's Unix socket: a path, or a name in the abstract namespace.
struct TBusSocket {
    std::string Name;
    bool Abstract = false;
    bool operator==(const TBusSocket &) const = default;
};

// The socket of the first Unix address in a D-Bus address list ("unix:path=/run/bus;..."),
// or nothing when the first address is of another kind (tcp:, disabled:, ...), which fails
// or answers without a wait on a socket.
std::optional<TBusSocket> BusSocket(const std::string &Address);

// The session bus as libdbus finds it: DBUS_SESSION_BUS_ADDRESS, or the socket "bus" in
// XDG_RUNTIME_DIR when that is not set. Source names where it was found.
struct TSessionBus {
    std::string Address;
    std::string Source;
};
std::optional<TSessionBus> SessionBusNamed();

// Whether the bus at Socket greets a connection as a bus does, the authentication answered and
// the first call too, within Seconds. A bus that cannot be reached at all counts as answering:
// the toolkit is told so at once, and goes on without it.
bool BusAnswers(const TBusSocket &Socket, int Seconds);

// The session bus, when there is one on a socket and it does not answer within Seconds.
std::optional<TSessionBus> SilentSessionBus(int Seconds);
