/*
 * Splits a paragraph into runs of one embedding level and one script, ready for shaping.
 * AnalyseParagraph() comes first: it decodes the UTF-16 text into characters and stores their
 * levels and scripts. LineRuns() and LogicalRuns() only read that result, one giving a line's runs
 * as they stand on screen, the other the whole text's in reading order. Both count in characters,
 * and the paragraph's offsets turn those indexes back into UTF-16 offsets.
 */
#include "display/text_runs.h"

#include <algorithm>
#include <fribidi.h>
#include <hb.h>
#include <numeric>

namespace display {

namespace {

// Characters whose script is that of the text around them.
bool IsNeutralScript(hb_script_t script)
{
    // Unknown counts as neutral too, so an unassigned character does not split the run it stands
    // in.
    return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN;
}

// The character index holding UTF-16 offset `offset` (or the count for the
// text's end).
qsizetype CharacterAt(const BidiParagraph &paragraph, qsizetype offset)
{
    // The last character starting at or before the offset. With offsets 0, 1, 3, 4 (a surrogate
    // pair at 1), offset 2 gives character 1, and the text's end, 4, gives 3, the count.
    const auto found = std::upper_bound(paragraph.offsets.begin(), paragraph.offsets.end(), offset);
    return qMax<qsizetype>(0, qsizetype(found - paragraph.offsets.begin()) - 1);
}

// Both `first` and `last` belong to the run. Level and script are read at its first character
// alone, so callers must split wherever either changes.
TextRun RunOf(const BidiParagraph &paragraph, const std::vector<int8_t> &levels, qsizetype first,
              qsizetype last)
{
    TextRun run;
    run.start = paragraph.offsets[size_t(first)];
    // For the last character this reads the extra offset at the end, the text's size.
    run.end = paragraph.offsets[size_t(last) + 1];
    run.level = levels[size_t(first)];
    run.rightToLeft = run.level % 2 != 0;
    run.script =
        paragraph.scripts.empty() ? uint32_t(HB_SCRIPT_COMMON) : paragraph.scripts[size_t(run.start)];
    return run;
}

} // namespace

BidiParagraph AnalyseParagraph(const QString &text)
{
    BidiParagraph paragraph;
    paragraph.text = text;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t code = text.at(i).unicode();
        paragraph.offsets.push_back(i);
        // A surrogate without its partner stays a character of its own, one unit long.
        if (QChar::isHighSurrogate(code) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        paragraph.characters.push_back(code);
    }
    paragraph.offsets.push_back(text.size());
    const auto count = FriBidiStrIndex(paragraph.characters.size());

    // Levels by the algorithm, brackets paired.
    paragraph.bidiTypes.assign(paragraph.characters.size(), 0);
    paragraph.characterLevels.assign(paragraph.characters.size(), 0);
    if (count > 0) {
        std::vector<FriBidiBracketType> brackets(paragraph.characters.size());
        // The order matters: the bracket types are worked out from the bidi types, and the levels
        // from both.
        fribidi_get_bidi_types(paragraph.characters.data(), count, paragraph.bidiTypes.data());
        fribidi_get_bracket_types(paragraph.characters.data(), count, paragraph.bidiTypes.data(),
                                  brackets.data());
        // Goes in as neutral, which leaves the direction to the text, and comes back as the
        // direction found.
        FriBidiParType base = FRIBIDI_PAR_ON;
        if (fribidi_get_par_embedding_levels_ex(paragraph.bidiTypes.data(), brackets.data(), count, &base,
                                                paragraph.characterLevels.data()) == 0) {
            // Out of memory: the text reads left to right as it is.
            base = FRIBIDI_PAR_LTR;
            std::fill(paragraph.characterLevels.begin(), paragraph.characterLevels.end(), 0);
        }
        paragraph.rightToLeft = FRIBIDI_IS_RTL(base);
    }

    // Scripts, the neutral ones taking those of the characters before them.
    std::vector<hb_script_t> scripts(paragraph.characters.size(), HB_SCRIPT_COMMON);
    hb_unicode_funcs_t *unicode = hb_unicode_funcs_get_default();
    // Invalid marks neutral characters met before any real script; the pass below replaces it.
    hb_script_t current = HB_SCRIPT_INVALID;
    for (size_t c = 0; c < scripts.size(); ++c) {
        const hb_script_t own = hb_unicode_script(unicode, paragraph.characters[c]);
        if (!IsNeutralScript(own))
            current = own;
        scripts[c] = IsNeutralScript(own) ? current : own;
    }
    // Those at the start take the first script after them.
    const auto firstReal =
        std::find_if(scripts.begin(), scripts.end(), [](hb_script_t s) { return s != HB_SCRIPT_INVALID; });
    const hb_script_t leading = firstReal == scripts.end() ? HB_SCRIPT_COMMON : *firstReal;
    // When no character has a real script, firstReal is the end and the whole text becomes Common.
    for (auto it = scripts.begin(); it != firstReal; ++it)
        *it = leading;

    paragraph.levels.assign(size_t(text.size()), 0);
    paragraph.scripts.assign(size_t(text.size()), HB_SCRIPT_COMMON);
    for (size_t c = 0; c < paragraph.characters.size(); ++c) {
        // Both units of a surrogate pair get their character's values.
        for (qsizetype u = paragraph.offsets[c]; u < paragraph.offsets[c + 1]; ++u) {
            paragraph.levels[size_t(u)] = paragraph.characterLevels[c];
            paragraph.scripts[size_t(u)] = uint32_t(scripts[c]);
        }
    }
    return paragraph;
}

QList<TextRun> LineRuns(const BidiParagraph &paragraph, qsizetype start, qsizetype end)
{
    QList<TextRun> runs;
    const qsizetype first = CharacterAt(paragraph, start);
    // One past the line's last character, since `end` is exclusive.
    const qsizetype last = CharacterAt(paragraph, end);
    if (start >= end || first >= last)
        return runs;
    const auto length = FriBidiStrIndex(last - first);
    // The line's levels after the rule for whitespace at its end, and the
    // character shown at each place from the left.
    std::vector<int8_t> levels = paragraph.characterLevels;
    // Covers the whole paragraph, as FriBidi indexes it from the paragraph's start. It must begin
    // as the identity, because reordering only swaps entries within the line.
    std::vector<FriBidiStrIndex> map(paragraph.characters.size());
    std::iota(map.begin(), map.end(), 0);
    const FriBidiParType base = paragraph.rightToLeft ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
    if (fribidi_reorder_line(0, paragraph.bidiTypes.data(), length, FriBidiStrIndex(first), base,
                             levels.data(), nullptr, map.data()) == 0) {
        std::iota(map.begin(), map.end(), 0);
        std::fill(levels.begin(), levels.end(), int8_t(base == FRIBIDI_PAR_RTL));
    }
    qsizetype runFirst = -1;
    qsizetype runLast = -1;
    qsizetype previous = -1;
    for (qsizetype place = first; place < last; ++place) {
        const qsizetype c = map[size_t(place)];
        if (runFirst >= 0) {
            const int level = levels[size_t(previous)];
            const bool rightToLeft = level % 2 != 0;
            // Right-to-left characters come with falling indexes: if places 3, 4, 5 hold
            // characters 5, 4, 3 of one level and script, 5 opens a run and 4 and 3 extend it,
            // giving runFirst 3 and runLast 5.
            const bool continues = levels[size_t(c)] == level &&
                                   paragraph.scripts[size_t(paragraph.offsets[size_t(c)])] ==
                                       paragraph.scripts[size_t(paragraph.offsets[size_t(previous)])] &&
                                   c == previous + (rightToLeft ? -1 : 1);
            if (continues) {
                runFirst = qMin(runFirst, c);
                runLast = qMax(runLast, c);
                previous = c;
                continue;
            }
            runs.append(RunOf(paragraph, levels, runFirst, runLast));
        }
        runFirst = runLast = previous = c;
    }
    // The loop appends a run only when the next one begins, so the last is still open here.
    if (runFirst >= 0)
        runs.append(RunOf(paragraph, levels, runFirst, runLast));
    return runs;
}

QList<TextRun> LogicalRuns(const BidiParagraph &paragraph)
{
    QList<TextRun> runs;
    const auto count = qsizetype(paragraph.characters.size());
    qsizetype runFirst = 0;
    for (qsizetype c = 1; c <= count; ++c) {
        // The end is tested first, since no level exists at `count`; it also closes the last run.
        // An empty text never enters the loop and has no runs.
        if (c == count ||
            paragraph.characterLevels[size_t(c)] != paragraph.characterLevels[size_t(runFirst)] ||
            paragraph.scripts[size_t(paragraph.offsets[size_t(c)])] !=
                paragraph.scripts[size_t(paragraph.offsets[size_t(runFirst)])]) {
            runs.append(RunOf(paragraph, paragraph.characterLevels, runFirst, c - 1));
            runFirst = c;
        }
    }
    return runs;
}

} // namespace display
