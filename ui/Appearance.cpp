#include "Appearance.h"

#include <QFontDatabase>
#include <QImageReader>
#include <QPixmap>
#include <QStringList>

namespace {

// The design's character heights, in pixels.
constexpr int PaintBoxPixels = 11;
constexpr int CheckBoxPixels = 9;

// The first of Candidates that is installed, or the first when none is.
QString FirstInstalled(const QStringList &Installed, const QStringList &Candidates)
{
    for (const QString &Family : Candidates)
        if (Installed.contains(Family, Qt::CaseInsensitive))
            return Family;
    return Candidates.front();
}

}  // namespace

TFonts TFonts::FromInstalled()
{
    // DejaVu stays crisp when drawn without smoothing, which the metric twins of the design
    // fonts do not at these sizes; the condensed cut keeps the lines about as long as the
    // design's, so the performance line ends short of the panel. The family is picked here
    // from the installed list, once: a font the font system has to find substitutes for costs
    // a search through all of them at start.
    const QStringList Installed = QFontDatabase::families();
    TFonts Fonts;
    Fonts.PaintBoxFamily =
        FirstInstalled(Installed, {QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                                   QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")});
    Fonts.CheckBoxFamily = FirstInstalled(Installed, {QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")});
    // Left to the desktop, the menu takes whatever sans face fontconfig ranks first (Noto, say),
    // out of step with the rest of the window.
    if (Installed.contains(QStringLiteral("DejaVu Sans"), Qt::CaseInsensitive))
        Fonts.MenuFamily = QStringLiteral("DejaVu Sans");
    return Fonts;
}

QFont TFonts::PaintBox() const
{
    QFont Font(PaintBoxFamily);
    Font.setPixelSize(PaintBoxPixels);
    Font.setBold(true);
    // The overlays are as pixel-exact as the scene under them, and set glyph by glyph, as a
    // bitmap font without kerning pairs sets them.
    Font.setStyleStrategy(QFont::NoAntialias);
    Font.setKerning(false);
    return Font;
}

QFont TFonts::CheckBox() const
{
    QFont Font(CheckBoxFamily);
    Font.setPixelSize(CheckBoxPixels);
    return Font;
}

QFont TFonts::Menu(QFont Platform) const
{
    if (!MenuFamily.isEmpty())
        Platform.setFamily(MenuFamily);
    return Platform;
}

QIcon ZelgoIcon()
{
    // Named, the format needs no probing of every image plug-in; read now, the files are
    // read once, not again whenever the platform asks for a size.
    QIcon Icon;
    for (const char *File : {":/icons/zelgo-32.png", ":/icons/zelgo-64.png"}) {
        QImageReader Reader(QString::fromLatin1(File), "png");
        Icon.addPixmap(QPixmap::fromImage(Reader.read()));
    }
    return Icon;
}
