#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// What the toolkit said during a start that brought the window up, told apart from what is
// worth passing on.

// The first of Texts after the toolkit's account of the platforms it tried before the one that
// came up (a Wayland socket left over beside a working X display): those failed harmlessly.
std::size_t FirstAfterFailedPlatforms(const std::vector<std::string> &Texts);

// Whether Text is a word of the toolkit's that changes nothing for the window: on the runtime
// folder, which the window does not use, or on an X server without RandR 1.2, where it makes
// one screen of the X screen's size.
bool ChangesNothing(const std::string &Text);

// The style the toolkit says is not there, and those that are ("Windows, Fusion", or empty when
// it does not say), or nothing when Text says something else.
struct TMissingStyle {
    std::string Style;
    std::string Available;
};
std::optional<TMissingStyle> MissingStyle(const std::string &Text);
