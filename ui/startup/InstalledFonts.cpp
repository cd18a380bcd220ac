/*
 * Answers true at the first family outside three generic names, and false for an empty list.
 */
#include "InstalledFonts.h"

bool AnyFontInstalled(const QStringList &Families)
{
    const QStringList Generic = {QStringLiteral("Sans Serif"), QStringLiteral("Serif"), QStringLiteral("Monospace")};
    for (const QString &Family : Families)
        if (!Generic.contains(Family))
            return true;
    return false;
}
