/*
 * Turns runs of text into glyphs with HarfBuzz, and reuses a paragraph's glyphs for its lines
 * where that is possible. ShapeRun() appends one run's glyphs, whose clusters are UTF-16 offsets
 * into the whole text passed in. CutFromParagraph() relies on that to find a line's glyphs by its
 * offsets, and leaves `out` untouched when it returns false.
 */
#include "display/text_shaping.h"

#include "display/face_context.h"
#include "display/sample_face.h"

#include <hb.h>

namespace display {

void ShapeRun(SampleFace &face, const QString &text, const TextRun &run, qreal extraAdvance,
              std::vector<ShapedGlyph> &out)
{
    hb_buffer_t *buffer = CurrentContext().buffer;
    // The buffer is shared by the thread's calls, so the last run's glyphs and properties must go
    // first.
    hb_buffer_clear_contents(buffer);
    // The whole text is passed with the run's place in it, so that letters can join across the
    // run's edges and clusters count from the text's start.
    hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t *>(text.utf16()), int(text.size()),
                        unsigned(run.start), int(run.end - run.start));
    hb_buffer_set_direction(buffer, run.rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    const auto script = hb_script_t(run.script);
    if (script != HB_SCRIPT_COMMON && script != HB_SCRIPT_INHERITED && script != HB_SCRIPT_UNKNOWN)
        hb_buffer_set_script(buffer, script);
    // Fills in only what is still unset: the language, and the script of a neutral run.
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(face.Font(), buffer, nullptr, 0);
    // A run that HarfBuzz could not shape (out of memory, or past its limits
    // on what a font may make of a text) shows no glyphs.
    if (!hb_buffer_allocation_successful(buffer))
        return;
    unsigned count = 0;
    unsigned positionCount = 0;
    const hb_glyph_info_t *infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t *positions = hb_buffer_get_glyph_positions(buffer, &positionCount);
    if (!infos || !positions || positionCount != count)
        return;
    for (unsigned g = 0; g < count; ++g) {
        out.push_back({infos[g].codepoint, infos[g].cluster, positions[g].x_advance + extraAdvance,
                       qreal(positions[g].x_offset), qreal(positions[g].y_offset),
                       (hb_glyph_info_get_glyph_flags(&infos[g]) & HB_GLYPH_FLAG_UNSAFE_TO_BREAK) != 0});
    }
}

bool CutFromParagraph(const ShapedParagraph &paragraph, const QList<TextRun> &lineRuns, qsizetype start,
                      qsizetype end, std::vector<ShapedGlyph> &out)
{
    if (lineRuns.size() != 1)
        return false;
    const TextRun &line = lineRuns.first();
    const auto script = hb_script_t(line.script);
    if (line.rightToLeft || line.start != start || line.end != end || script == HB_SCRIPT_COMMON ||
        script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN)
        return false;
    for (qsizetype r = 0; r < paragraph.runs.size(); ++r) {
        const TextRun &run = paragraph.runs.at(r);
        if (run.start > start || run.end < end)
            continue;
        if (run.rightToLeft || run.level != line.level || run.script != line.script)
            return false;
        // With runEnds 4 and 9, run 1 owns glyphs 4 to 8.
        const size_t first = r > 0 ? paragraph.runEnds[size_t(r - 1)] : 0;
        const size_t last = paragraph.runEnds[size_t(r)];
        // Each end of the line inside the run starts a cluster, and no glyph
        // of that cluster is unsafe to break at.
        bool startFound = start == run.start;
        // An end shared with the run needs no check, as shaping stopped there already. Inside a
        // run, a ligature can hide the boundary: with clusters 0, 1, 4, 5, a line ending at 3
        // finds no glyph there and is refused, while one ending at 4 can be cut.
        bool endFound = end == run.end;
        for (size_t g = first; g < last; ++g) {
            const ShapedGlyph &glyph = paragraph.glyphs[g];
            const auto cluster = qsizetype(glyph.cluster);
            if ((cluster == start && start != run.start) || (cluster == end && end != run.end)) {
                if (glyph.unsafeToBreak)
                    return false;
                (cluster == start ? startFound : endFound) = true;
            }
        }
        if (!startFound || !endFound)
            return false;
        // Copied only once both ends have passed.
        for (size_t g = first; g < last; ++g) {
            const auto cluster = qsizetype(paragraph.glyphs[g].cluster);
            if (cluster >= start && cluster < end)
                out.push_back(paragraph.glyphs[g]);
        }
        return true;
    }
    return false;
}

QStringList Paragraphs(const QString &text)
{
    QString lines = text;
    // Pairs go first; otherwise CR LF would become two line ends, with an empty paragraph between
    // them.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return lines.split(QLatin1Char('\n'));
}

} // namespace display
