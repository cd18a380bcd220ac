#pragma once

#include "Appearance.h"

// The fonts the tests' windows and frames draw in, picked from the installed families the
// first time a test asks (the application object exists by then).
inline const TFonts &TestFonts()
{
    static const TFonts Fonts = TFonts::FromInstalled();
    return Fonts;
}
