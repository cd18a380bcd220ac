/*
 * Words the messages about start limits, display names and a silent session bus. Each function
 * joins its arguments with fixed text and returns one line without a newline; nothing here
 * measures a limit or prints. Sizes arrive in bytes and go through KiB, because ulimit counts the
 * stack and the address space in that unit.
 */
#include "LimitLines.h"

#include "StartLimits.h"

namespace {

// Division rounds down: 8388608 bytes gives 8192, and 1023 bytes gives 0.
std::string KiB(rlim_t Bytes) { return std::to_string(Bytes / 1024); }

}  // namespace

std::string NegativeScreenLine(const std::string &Display, const std::string &Source)
{
    // The suggested name is cut at its last dot before ".0" is added, so ":0.-1" becomes ":0.0".
    // With no dot rfind gives npos, and substr then keeps the whole name.
    return "the X display \"" + Display + "\" (named by " + Source + ") names a screen below 0 or past " +
           "the largest number a screen can have; screens count from 0: name one the server has, such as \"" +
           Display.substr(0, Display.rfind('.')) + ".0\", or leave the screen out";
}

std::string LongWaylandSocketLine(const std::string &Path, const std::string &Source)
{
    return "the Wayland socket's path \"" + Path + "\" (from " + Source + ") is " + std::to_string(Path.size()) +
           " bytes long, longer than the " + std::to_string(LongestSocketPath()) +
           " a socket's path may be; name a shorter one with WAYLAND_DISPLAY";
}

std::string StackShortLine(rlim_t Limit)
{
    return "the stack limit of " + KiB(Limit) + " KiB (ulimit -s) is below the " + KiB(StackToStart) +
           " KiB the toolkit's start needs; raise it, for example with ulimit -s 8192";
}

std::string AddressSpaceShortLine(rlim_t Limit)
{
    // The need and the suggested value come from the same constant, so following the advice gives
    // exactly the limit named as needed.
    return "the limit of address space of " + KiB(Limit) + " KiB (ulimit -v) is below the " +
           KiB(AddressSpaceToStart) + " KiB the program needs to start; raise it, for example with ulimit -v " +
           KiB(AddressSpaceToStart) + ", or lift it with ulimit -v unlimited";
}

std::string XRefusedLine(const std::string &Display, const std::string &Source, const std::string &Reason)
{
    // The ways in that the X manual gives.
    return "the X server at \"" + Display + "\" (named by " + Source + ") refused the connection: \"" + Reason +
           "\"; to be let in, name its authority file with XAUTHORITY, add its cookie with xauth, or have the "
           "server's owner allow you with xhost";
}

std::string SilentBusLine(const TSessionBus &Bus, int Seconds)
{
    return "the session bus at \"" + Bus.Address + "\" (named by " + Bus.Source + ") does not answer (waited " +
           std::to_string(Seconds) + " s): the window opens without accessibility for screen readers";
}
