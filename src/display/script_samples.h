#pragma once

#include <QString>

#include <memory>
#include <vector>

struct hb_set_t;

namespace display {

// The characters a face maps: looked up one at a time, or listed whole in
// order, the list made when first asked for. A face maps thousands, and a
// few look-ups settle most faces' samples.
class CharacterSet
{
public:
    CharacterSet();
    // The characters of `sorted`, in order.
    CharacterSet(std::vector<char32_t> sorted);
    // The characters of HarfBuzz's set, which this takes over.
    explicit CharacterSet(hb_set_t *set);
    CharacterSet(CharacterSet &&) noexcept;
    CharacterSet &operator=(CharacterSet &&) noexcept;
    ~CharacterSet();

    bool IsEmpty() const;
    bool Contains(char32_t code) const;
    qsizetype Count() const;
    // Every character, in order; made the first time it is asked for and
    // kept as long as the set.
    const std::vector<char32_t> &Sorted() const;

private:
    struct SetDeleter
    {
        void operator()(hb_set_t *set) const;
    };
    std::unique_ptr<hb_set_t, SetDeleter> mSet;
    mutable bool mListed = false;
    mutable std::vector<char32_t> mSorted;
};

// What a font's sample shows: the text, or (when the font maps no character
// at all) a note saying so, drawn in the program's own font.
struct ShownSample
{
    QString text;
    bool noCharacters = false;
};

// The text a font whose character map is `mapped` shows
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
ShownSample SampleToShow(const CharacterSet &mapped, const QString &text, bool programSample);

// The note shown for a font that maps no character.
QString NoCharactersText();

} // namespace display
