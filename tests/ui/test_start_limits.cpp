/*
 * Checks what is looked at around a start: the screen number in a display name, the socket in a
 * bus address, whether that bus answers, and which toolkit messages matter. Names and addresses
 * are tables of input and expected answer run through one parameterised test each. The bus checks
 * need a live peer, so a fake one serves a single connection on its own thread until a shared flag
 * stops it. The message checks compare what is read out of literal texts.
 */
#include "QuietXConnect.h"
#include "SessionBus.h"
#include "StartLimits.h"
#include "StartNoise.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

struct ScreenCase {
    const char *Display;
    bool Negative;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ScreenCase; otherwise a failed case is printed as raw bytes.
void PrintTo(const ScreenCase &Case, std::ostream *Out) { *Out << '"' << Case.Display << '"'; }

class DisplayScreen : public testing::TestWithParam<ScreenCase> {};

TEST_P(DisplayScreen, IsRefusedOnlyWhereTheToolkitReadsItNegative)
{
    EXPECT_EQ(NamesNegativeScreen(GetParam().Display), GetParam().Negative);
}

// The cases follow a 32-bit signed reading: 4294967295 is 2^32 - 1 and wraps to -1, 2147483648 is
// 2^31 and wraps to the lowest negative, while 2147483647 is the largest that stays positive.
INSTANTIATE_TEST_SUITE_P(Names, DisplayScreen,
                         testing::Values(ScreenCase{":1.-1", true}, ScreenCase{":1.4294967295", true},
                                         ScreenCase{":1.2147483648", true}, ScreenCase{"host:1.-2", true},
                                         ScreenCase{":1.99999999999999999999", true},
                                         // Past the server's screens, or not a number: the toolkit refuses these.
                                         ScreenCase{":1.2147483647", false}, ScreenCase{":1.99", false},
                                         ScreenCase{":1.x", false}, ScreenCase{":1.0", false},
                                         ScreenCase{":1", false}, ScreenCase{"", false},
                                         ScreenCase{"host.example:1", false}));

struct BusCase {
    const char *Name;
    const char *Address;
    std::optional<TBusSocket> Socket;
};
void PrintTo(const BusCase &Case, std::ostream *Out) { *Out << Case.Name; }

class BusAddress : public testing::TestWithParam<BusCase> {};

TEST_P(BusAddress, NamesTheSocketOfTheFirstUnixAddress)
{
    EXPECT_EQ(BusSocket(GetParam().Address), GetParam().Socket);
}

// The first address alone decides: a tcp one in front gives no socket even with a unix one behind
// it. The guid after the comma is dropped and %20 becomes a space.
INSTANTIATE_TEST_SUITE_P(
    Addresses, BusAddress,
    testing::Values(BusCase{"Path", "unix:path=/run/user/1000/bus", TBusSocket{"/run/user/1000/bus", false}},
                    BusCase{"PathThenGuid", "unix:path=/tmp/b,guid=0123", TBusSocket{"/tmp/b", false}},
                    BusCase{"Abstract", "unix:abstract=/tmp/dbus-X,guid=1", TBusSocket{"/tmp/dbus-X", true}},
                    BusCase{"Escaped", "unix:path=/tmp/a%20b", TBusSocket{"/tmp/a b", false}},
                    BusCase{"FirstOfTwo", "unix:path=/one;unix:path=/two", TBusSocket{"/one", false}},
                    BusCase{"Disabled", "disabled:", std::nullopt},
                    BusCase{"Tcp", "tcp:host=localhost,port=4", std::nullopt},
                    BusCase{"TcpBeforeUnix", "tcp:host=h,port=4;unix:path=/x", std::nullopt},
                    BusCase{"TemporaryFolder", "unix:tmpdir=/tmp", std::nullopt}));

// A bus on an abstract socket of the test's own that takes connections and answers as told.
class FakeBus {
public:
    // Silent reads and never writes, GreetsOnly replies to the first read alone, and Answers
    // replies to each read.
    enum class TManner { Silent, GreetsOnly, Answers };

    explicit FakeBus(TManner Manner)
        : Name("zelgo-test-bus-" + std::to_string(getpid()) + "-" + std::to_string(static_cast<int>(Manner)))
    {
        Listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un Address{};
        Address.sun_family = AF_UNIX;
        // The first byte of sun_path stays zero, which is what makes the socket abstract, so the
        // name starts at the second.
        Name.copy(Address.sun_path + 1, Name.size());
        // Each byte within the length belongs to an abstract name, so the length stops at the last
        // character; counting the padding would bind another name.
        const auto Size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + Name.size());
        EXPECT_EQ(bind(Listener, reinterpret_cast<sockaddr *>(&Address), Size), 0);
        listen(Listener, 4);
        Server = std::thread([this, Manner] { Serve(Manner); });
    }
    ~FakeBus()
    {
        // The flag ends the serving loop and the shutdown wakes an accept that no client ever
        // reached; without both, the join could wait forever. The descriptor is closed only once
        // the thread has stopped using it.
        Stopping = true;
        shutdown(Listener, SHUT_RDWR);
        Server.join();
        close(Listener);
    }
    TBusSocket Socket() const { return {Name, true}; }

private:
    void Serve(TManner Manner)
    {
        const int Client = accept(Listener, nullptr, nullptr);
        if (Client < 0)
            return;
        char Buffer[512];
        for (int Reads = 0; !Stopping;) {
            // The 50 ms limit lets the loop look at the flag again while the client says nothing.
            pollfd Wait{Client, POLLIN, 0};
            if (poll(&Wait, 1, 50) <= 0 || recv(Client, Buffer, sizeof Buffer, 0) <= 0)
                continue;
            if (Manner == TManner::Silent || (Manner == TManner::GreetsOnly && Reads > 0))
                continue;
            // The authentication first, then the call.
            const std::string Said = Reads++ == 0 ? "OK 0123456789abcdef0123456789abcdef\r\n" : "l\2\1\1";
            // The first reply is the line that accepts the authentication, later ones the opening
            // bytes of a little-endian method return. MSG_NOSIGNAL keeps a client that has already
            // hung up from killing the test with SIGPIPE.
            send(Client, Said.data(), Said.size(), MSG_NOSIGNAL);
        }
        close(Client);
    }

    std::string Name;
    int Listener = -1;
    std::atomic<bool> Stopping = false;
    std::thread Server;
};

TEST(SessionBus, ThatAnswersTheGreetingAndTheFirstCallAnswers)
{
    const FakeBus Bus(FakeBus::TManner::Answers);
    EXPECT_TRUE(BusAnswers(Bus.Socket(), 5));
}

TEST(SessionBus, ThatTakesTheConnectionAndNeverAnswersIsSilent)
{
    for (const auto Manner : {FakeBus::TManner::Silent, FakeBus::TManner::GreetsOnly}) {
        const FakeBus Bus(Manner);
        EXPECT_FALSE(BusAnswers(Bus.Socket(), 1)) << static_cast<int>(Manner);
    }
}

TEST(SessionBus, ThatIsNotThereIsNoWait)
{
    // A bus that nobody listens on counts as answering: only one that accepts and then stays quiet
    // is reported.
    EXPECT_TRUE(BusAnswers(TBusSocket{"zelgo-test-bus-nobody-" + std::to_string(getpid()), true}, 60));
}

TEST(StartNoise, OnlyWhatFollowsTheLastFailedPlatformIsPassedOn)
{
    const std::vector<std::string> Stale = {
        "Failed to create wl_display (No such file or directory)",
        "Could not load the Qt platform plugin \"wayland\" in \"\" even though it was found.", "later"};
    // The failed platform is at index 1, so reading resumes at 1 + 1 = 2. With no failure it
    // starts at 0, and a failure in last place gives the size of the list, leaving nothing.
    EXPECT_EQ(FirstAfterFailedPlatforms(Stale), 2u);
    EXPECT_EQ(FirstAfterFailedPlatforms({"one", "two"}), 0u);
    EXPECT_EQ(FirstAfterFailedPlatforms({"Could not find the Qt platform plugin \"nosuch\" in \"\""}), 1u);
}

TEST(StartNoise, WordsThatChangeNothingForTheWindowAreToldApart)
{
    for (const char *Text : {"QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-root'",
                             "QStandardPaths: error creating runtime directory '/x' (No such file or directory)",
                             "QStandardPaths: wrong permissions on runtime directory /x, 0755 instead of 0700",
                             "There is no XRandR 1.2 and later version available. There will be only fake screen(s) "
                             "to use."})
        EXPECT_TRUE(ChangesNothing(Text)) << Text;
    EXPECT_FALSE(ChangesNothing("QStandardPaths: something else"));
    EXPECT_FALSE(ChangesNothing("runtime directory"));
}

TEST(StartNoise, AMissingStyleIsReadWithThoseThereAre)
{
    const auto Missing = MissingStyle(
        "QApplication: invalid style override 'nosuch' passed, ignoring it.\n\tAvailable styles: Windows, Fusion");
    ASSERT_TRUE(Missing);
    EXPECT_EQ(Missing->Style, "nosuch");
    EXPECT_EQ(Missing->Available, "Windows, Fusion");
    EXPECT_FALSE(MissingStyle("QApplication: something else"));
}

TEST(XRefusal, TheServersReasonIsMadePrintable)
{
    EXPECT_EQ(PrintableReason("Authorization required, but no authorization protocol specified\n"),
              "Authorization required, but no authorization protocol specified");
    // The explicit length carries the zero bytes past the constructor, which would otherwise stop
    // at the first. The inner zero becomes a space and the trailing line end and zeros go.
    EXPECT_EQ(PrintableReason(std::string("No\0way\r\n\0\0\0", 12)), "No way");
    EXPECT_EQ(PrintableReason(std::string("\0\0\0\0", 4)), "");
}

}  // namespace
