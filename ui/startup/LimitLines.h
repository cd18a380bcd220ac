#pragma once

#include "SessionBus.h"

#include <sys/resource.h>

#include <string>

// The lines, without the program's name, for the limits and names of StartLimits and for a
// session bus that does not answer.

std::string NegativeScreenLine(const std::string &Display, const std::string &Source);
// Path is the Wayland socket's, from Source.
std::string LongWaylandSocketLine(const std::string &Path, const std::string &Source);
std::string StackShortLine(rlim_t Limit);
std::string AddressSpaceShortLine(rlim_t Limit);

// Reason is the server's, made printable.
std::string XRefusedLine(const std::string &Display, const std::string &Source, const std::string &Reason);

// Not a refusal: the window opens, without what needs the bus.
std::string SilentBusLine(const TSessionBus &Bus, int Seconds);
