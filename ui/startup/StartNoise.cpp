/*
 * Sorts the toolkit's messages by their opening words, and takes the style names out of one of
 * them.
 */
#include "StartNoise.h"

namespace {

bool Starts(const std::string &Text, const char *Opening) { return Text.rfind(Opening, 0) == 0; }

}  // namespace

std::size_t FirstAfterFailedPlatforms(const std::vector<std::string> &Texts)
{
    std::size_t First = 0;
    // The loop runs to the end so that the last such message decides: with three texts and a match
    // at 1, the result is 2. It is 0 without a match, and the size of Texts when the last one
    // matches.
    for (std::size_t I = 0; I < Texts.size(); ++I)
        if (Starts(Texts[I], "Could not load the Qt platform plugin \"") ||
            Starts(Texts[I], "Could not find the Qt platform plugin \""))
            First = I + 1;
    return First;
}

bool ChangesNothing(const std::string &Text)
{
    // The opening alone is not enough: other QStandardPaths messages are not counted as harmless.
    const bool RuntimeFolder = Starts(Text, "QStandardPaths: ") && (Text.find("runtime directory") != std::string::npos ||
                                                                    Text.find("XDG_RUNTIME_DIR") != std::string::npos);
    return RuntimeFolder || Starts(Text, "There is no XRandR 1.2 and later version available.");
}

std::optional<TMissingStyle> MissingStyle(const std::string &Text)
{
    // "QApplication: invalid style override 'name' passed, ignoring it.\n\tAvailable styles: A, B"
    const std::string Opening = "QApplication: invalid style override '";
    if (!Starts(Text, Opening.c_str()))
        return std::nullopt;
    const std::size_t NameEnd = Text.find('\'', Opening.size());
    // Without a closing quote NameEnd is npos, and the name runs to the end of the text.
    const std::string Name = Text.substr(Opening.size(), NameEnd - Opening.size());
    const std::string Listed = "Available styles: ";
    const std::size_t Styles = Text.find(Listed);
    return TMissingStyle{Name, Styles == std::string::npos ? "" : Text.substr(Styles + Listed.size())};
}
