#pragma once

#include <QFont>
#include <QIcon>
#include <QString>

// The families the window draws in: the design's where installed, else the installed ones
// that stand in for them. A default value holds the design families alone.
class TFonts {
public:
    // Picks the stand-ins from the installed families; needs the application object. Made
    // once, in main(), and handed to the window.
    static TFonts FromInstalled();

    QFont PaintBox() const;  // bold, 11-pixel characters, drawn without smoothing
    QFont CheckBox() const;  // 9-pixel characters
    QFont Menu(QFont Platform) const;  // the platform's menu font in the window's family, its size kept

private:
    QString PaintBoxFamily = QStringLiteral("MS Sans Serif");
    QString CheckBoxFamily = QStringLiteral("Verdana");
    QString MenuFamily;  // empty: the platform's own
};

// The program's own icon: a few discs of the chain and the red dot. Reads its files; make it once.
QIcon ZelgoIcon();
