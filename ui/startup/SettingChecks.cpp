#include "SettingChecks.h"

#include "StartLimits.h"
#include "StartSettings.h"

#include <algorithm>
#include <cstdlib>

namespace {

std::optional<TRefusalLine> LimitProblem(const TStartChoice &Choice)
{
    if (const auto Limit = StackShort())
        return StackTooSmall(*Limit);
    if (const auto Limit = AddressSpaceShort())
        return AddressSpaceTooSmall(*Limit);
    const bool TriesX = std::find(Choice.Platforms.begin(), Choice.Platforms.end(), "xcb") != Choice.Platforms.end();
    if (TriesX && NamesNegativeScreen(Choice.XDisplay))
        return NegativeScreen(Choice);
    // With another platform to fall back on, the toolkit goes on to it after the Wayland client
    // library's own line.
    const bool WaylandOnly = Choice.Platforms.size() == 1 && IsWayland(Choice.Platforms.front());
    if (WaylandOnly && WaylandSocket(Choice).size() > LongestSocketPath())
        return LongWaylandSocket(Choice);
    return std::nullopt;
}

}  // namespace

std::optional<TRefusalLine> SettingProblem(const TStartChoice &Choice)
{
    if (const char *Factor = std::getenv("QT_SCALE_FACTOR"); !UsableScaleFactor(Factor))
        return BadScaleFactor(Factor);
    if (const auto Limit = FilesShort(FewestFilesToStart, FilesCountedAtStart))
        return FilesExhausted(*Limit);
    if (Choice.StyleSheet)
        if (const auto Fault = StyleSheetFault(*Choice.StyleSheet))
            return BadStyleSheet(*Choice.StyleSheet, *Fault);
    // Checked here because the Wayland client library says it on standard error itself.
    if (const auto Problem = WaylandProblem(Choice))
        return Problem;
    return LimitProblem(Choice);
}
