#pragma once

#include <QFont>
#include <QIcon>

// Substitutes, by pixel size, for the design fonts where they are not installed.
void InstallFontSubstitutes();

QFont PaintBoxFont();   // bold, 11-pixel characters, drawn without smoothing
QFont CheckBoxFont();   // 9-pixel characters

// The program's own icon: a few discs of the chain and the red dot.
QIcon ZelgoIcon();
