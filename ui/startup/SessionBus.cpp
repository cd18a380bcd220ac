/*
 * Finds out whether the D-Bus session bus answers a new connection in time, by making one and
 * speaking the opening of the protocol. The environment gives an address, its first entry gives a
 * socket, and a connection to that socket sends the authentication and then the Hello call. One
 * deadline, fixed once the connection is made, bounds the waits for both answers. A bus that
 * refuses, hangs up or cannot be reached counts as answering, so what gets reported is silence.
 */
#include "SessionBus.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using TClock = std::chrono::steady_clock;

// D-Bus addresses escape bytes as %xx.
std::string Unescaped(const std::string &Text)
{
    std::string Out;
    for (std::size_t I = 0; I < Text.size(); ++I) {
        // An escape needs both its digits in the text, so a % in the last two places is copied as
        // it stands. "a%20b" gives "a b": 20 in base 16 is 32, a space, and the index then skips
        // the two digits.
        if (Text[I] == '%' && I + 2 < Text.size()) {
            Out.push_back(static_cast<char>(std::strtol(Text.substr(I + 1, 2).c_str(), nullptr, 16)));
            I += 2;
        } else {
            Out.push_back(Text[I]);
        }
    }
    return Out;
}

std::optional<std::string> KeyValue(const std::string &Entry, const std::string &Key)
{
    // Start sits on the separator before a pair, first the colon and then a comma. In
    // "unix:path=/run/bus,guid=1f" it is 4 and End is 18, so the pair is the 13 characters
    // "path=/run/bus". With no further comma End is npos, which takes the rest and ends the loop.
    std::size_t Start = Entry.find(':');
    while (Start != std::string::npos) {
        const std::size_t End = Entry.find(',', Start + 1);
        const std::string Pair = Entry.substr(Start + 1, End == std::string::npos ? End : End - Start - 1);
        if (Pair.rfind(Key + "=", 0) == 0)
            return Unescaped(Pair.substr(Key.size() + 1));
        Start = End;
    }
    return std::nullopt;
}

// The bus's first call, Hello, as libdbus sends it: little-endian, serial 1, no body.
std::string HelloMessage()
{
    std::string M = "l\1\0\1";
    const auto Align = [&M](std::size_t N) {
        while (M.size() % N != 0)
            M.push_back('\0');
    };
    const auto U32 = [&M, &Align](std::uint32_t V) {
        Align(4);
        for (int I = 0; I < 4; ++I)
            M.push_back(static_cast<char>(V >> (8 * I)));
    };
    // A field is a code, a signature of one type, and a string with its length before it and a
    // zero after it. D-Bus starts each field at a multiple of 8 from the start of the message, so
    // Align can go by M's own size.
    const auto Field = [&](char Code, char Type, const std::string &Value) {
        Align(8);
        M += {Code, '\1', Type, '\0'};
        U32(static_cast<std::uint32_t>(Value.size()));
        M += Value;
        M.push_back('\0');
    };
    U32(0);  // body length
    U32(1);  // serial
    U32(0);  // length of the header fields, written below
    const std::size_t FieldsStart = M.size();
    Field(1, 'o', "/org/freedesktop/DBus");
    Field(6, 's', "org.freedesktop.DBus");
    Field(2, 's', "org.freedesktop.DBus");
    Field(3, 's', "Hello");
    // Taken before the final Align, because the length leaves out the padding after the last
    // field. It goes into bytes 12 to 15, behind four opening bytes, the body length and the
    // serial.
    const auto Length = static_cast<std::uint32_t>(M.size() - FieldsStart);
    for (int I = 0; I < 4; ++I)
        M[12 + I] = static_cast<char>(Length >> (8 * I));
    Align(8);
    return M;
}

int MillisecondsLeft(TClock::time_point Deadline)
{
    const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - TClock::now()).count();
    // Never negative, since poll takes a negative timeout as a wait without end; past the
    // deadline, 0 makes it look once and return.
    return Left > 0 ? static_cast<int>(Left) : 0;
}

enum class TRead { Bytes, Closed, Silent };

// Reads what the bus has sent into Into, waiting until Deadline for it.
TRead ReadSome(int Fd, std::string &Into, TClock::time_point Deadline)
{
    pollfd Wait{Fd, POLLIN, 0};
    if (poll(&Wait, 1, MillisecondsLeft(Deadline)) <= 0)
        return TRead::Silent;
    char Buffer[256];
    // poll also wakes for a hang-up, where recv gives 0. MSG_DONTWAIT keeps the read itself from
    // waiting past the deadline.
    const ssize_t Got = recv(Fd, Buffer, sizeof Buffer, MSG_DONTWAIT);
    if (Got <= 0)
        return TRead::Closed;
    Into.append(Buffer, static_cast<std::size_t>(Got));
    return TRead::Bytes;
}

bool SendAll(int Fd, const std::string &Bytes)
{
    // MSG_NOSIGNAL turns a write to a closed connection into an error, where SIGPIPE would by
    // default end the program.
    return send(Fd, Bytes.data(), Bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(Bytes.size());
}

int Connected(const TBusSocket &Socket)
{
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    const std::size_t Offset = Socket.Abstract ? 1 : 0;
    if (Socket.Name.size() + Offset >= sizeof Address.sun_path)
        return -1;
    std::memcpy(Address.sun_path + Offset, Socket.Name.data(), Socket.Name.size());
    // An abstract name begins with a zero byte and ends where the address size says, so the size
    // must count its exact bytes; a path counts its terminating zero instead.
    const auto Size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + Offset + Socket.Name.size() +
                                             (Socket.Abstract ? 0 : 1));
    const int Fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (Fd >= 0 && connect(Fd, reinterpret_cast<const sockaddr *>(&Address), Size) != 0) {
        close(Fd);
        return -1;
    }
    return Fd;
}

// The authentication and the first call, as libdbus makes them; false only when the bus took
// the connection and then said nothing in time.
bool Greets(int Fd, TClock::time_point Deadline)
{
    char Uid[32];
    std::snprintf(Uid, sizeof Uid, "%u", static_cast<unsigned>(getuid()));
    // EXTERNAL takes the user id as the hex of its decimal digits: 1000 becomes 31303030.
    std::string Hex;
    for (const char *C = Uid; *C != '\0'; ++C) {
        char Two[3];
        std::snprintf(Two, sizeof Two, "%02x", static_cast<unsigned char>(*C));
        Hex += Two;
    }
    if (!SendAll(Fd, std::string(1, '\0') + "AUTH EXTERNAL " + Hex + "\r\n"))
        return true;
    // The answer may come in pieces, so it is gathered until its line ends.
    std::string Said;
    while (Said.find("\r\n") == std::string::npos)
        switch (ReadSome(Fd, Said, Deadline)) {
        case TRead::Silent: return false;
        case TRead::Closed: return true;
        case TRead::Bytes: break;
        }
    // Refused: libdbus tries its other ways, each answered at once by a bus that answers this.
    if (Said.rfind("OK", 0) != 0 || !SendAll(Fd, "BEGIN\r\n" + HelloMessage()))
        return true;
    // What arrives is not looked at: bytes or a hang-up both show that the bus is not silent.
    std::string Reply;
    return ReadSome(Fd, Reply, Deadline) != TRead::Silent;
}

}  // namespace

std::optional<TBusSocket> BusSocket(const std::string &Address)
{
    const std::string First = Address.substr(0, Address.find(';'));
    if (First.rfind("unix:", 0) != 0)
        return std::nullopt;
    if (const auto Path = KeyValue(First, "path"))
        return TBusSocket{*Path, false};
    if (const auto Name = KeyValue(First, "abstract"))
        return TBusSocket{*Name, true};
    return std::nullopt;
}

std::optional<TSessionBus> SessionBusNamed()
{
    const char *Address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (Address != nullptr && *Address != '\0')
        return TSessionBus{Address, "DBUS_SESSION_BUS_ADDRESS"};
    const char *Runtime = std::getenv("XDG_RUNTIME_DIR");
    if (Runtime == nullptr || *Runtime == '\0')
        return std::nullopt;
    const std::string Path = std::string(Runtime) + "/bus";
    struct stat Status {};
    if (::stat(Path.c_str(), &Status) != 0 || !S_ISSOCK(Status.st_mode))
        return std::nullopt;
    return TSessionBus{"unix:path=" + Path, "XDG_RUNTIME_DIR"};
}

std::optional<TSessionBus> SilentSessionBus(int Seconds)
{
    const auto Bus = SessionBusNamed();
    // Without a Unix socket to try, no connection is made and nothing is reported.
    const auto Socket = Bus ? BusSocket(Bus->Address) : std::nullopt;
    return Socket && !BusAnswers(*Socket, Seconds) ? Bus : std::nullopt;
}

bool BusAnswers(const TBusSocket &Socket, int Seconds)
{
    const int Fd = Connected(Socket);
    if (Fd < 0)
        return true;
    const bool Answered = Greets(Fd, TClock::now() + std::chrono::seconds(Seconds));
    close(Fd);
    return Answered;
}
