#include "Appearance.h"

#include <QStringList>

namespace {

const QString PaintBoxFamily = QStringLiteral("MS Sans Serif");
const QString CheckBoxFamily = QStringLiteral("Verdana");

}  // namespace

void InstallFontSubstitutes()
{
    // DejaVu stays crisp when drawn without smoothing, which the metric twins of the design
    // fonts do not at these sizes; the condensed cut keeps the lines about as long as the
    // design's, so the performance line ends short of the panel.
    QFont::insertSubstitutions(PaintBoxFamily, {QStringLiteral("Microsoft Sans Serif"),
                                                QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(CheckBoxFamily, {QStringLiteral("DejaVu Sans")});
}

QFont PaintBoxFont()
{
    QFont Font(PaintBoxFamily);
    Font.setPixelSize(11);
    Font.setBold(true);
    // The overlays are as pixel-exact as the scene under them, and set glyph by glyph, as a
    // bitmap font without kerning pairs sets them.
    Font.setStyleStrategy(QFont::NoAntialias);
    Font.setKerning(false);
    return Font;
}

QFont CheckBoxFont()
{
    QFont Font(CheckBoxFamily);
    Font.setPixelSize(9);
    return Font;
}

QIcon ZelgoIcon()
{
    QIcon Icon(QStringLiteral(":/icons/zelgo-32.png"));
    Icon.addFile(QStringLiteral(":/icons/zelgo-64.png"));
    return Icon;
}
