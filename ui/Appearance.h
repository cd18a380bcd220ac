#pragma once

#include <QStringList>

#include <QFont>
#include <QIcon>

// Picks, once, the installed families that stand in for the design fonts where those are
// not installed; the fonts below use the design families until it has run.
void InstallFontSubstitutes();

// Whether the font system lists a font of its own, not only the generic names the toolkit
// adds whatever is installed ("Sans Serif", "Serif", "Monospace").
bool AnyFontInstalled(const QStringList &Families);

QFont PaintBoxFont();   // bold, 11-pixel characters, drawn without smoothing
QFont CheckBoxFont();   // 9-pixel characters
QFont MenuFont(QFont Platform);  // the platform's menu font in the window's family, its size kept

// The program's own icon: a few discs of the chain and the red dot. Reads its files; make it once.
QIcon ZelgoIcon();
