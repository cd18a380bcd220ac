#include "Appearance.h"

#include <QStringList>

namespace {

const QString PaintBoxFamily = QStringLiteral("MS Sans Serif");
const QString CheckBoxFamily = QStringLiteral("Verdana");

}  // namespace

void InstallFontSubstitutes()
{
    QFont::insertSubstitutions(PaintBoxFamily, {QStringLiteral("Microsoft Sans Serif"),
                                                QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(CheckBoxFamily, {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
}

QFont PaintBoxFont()
{
    QFont Font(PaintBoxFamily);
    Font.setPixelSize(11);
    Font.setBold(true);
    // The overlays are as pixel-exact as the scene under them.
    Font.setStyleStrategy(QFont::NoAntialias);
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
