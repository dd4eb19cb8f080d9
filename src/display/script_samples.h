#pragma once

#include <QString>

#include <vector>

namespace display {

// What a font's sample shows: the text, or (when the font maps no character
// at all) a note saying so, drawn in the program's own font.
struct ShownSample
{
    QString text;
    bool noCharacters = false;
};

// The text a font whose character map is `mapped` (sorted code points) shows
// for `text`; `programSample` says whether `text` is one of the program's
// own sample texts (the default, the alphabet, or a sample of a script from
// here) rather than text the user typed, which is shown as typed whatever
// it says. One of the program's own samples is shown as it is when the font
// has at least half of the default sample's letters; otherwise the font shows a short sample of the
// script it covers best: a few words for the common scripts, and for the
// others, symbols, emoji and icon fonts (private-use characters), a run of
// characters the font maps; a font that maps no character at all shows a
// note instead. The sample keeps the form of `text`: in lines
// joined by CR LF, or on one line.
ShownSample SampleToShow(const std::vector<char32_t> &mapped, const QString &text, bool programSample);

// The note shown for a font that maps no character.
QString NoCharactersText();

} // namespace display
