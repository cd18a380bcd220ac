#pragma once

#include <string>

// The user's decimal separator from the numeric locale of the environment, in UTF-8, read anew
// on every call; "." when the locale gives none or cannot be loaded.
std::string ReadDecimalSeparator();
