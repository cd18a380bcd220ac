#pragma once

#include <QStringList>

// Whether the font system lists a font of its own, not only the generic names the toolkit
// adds whatever is installed ("Sans Serif", "Serif", "Monospace").
bool AnyFontInstalled(const QStringList &Families);
