#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace library {
class FontLocations;
}

// What the display benchmarks share: the distinct font files they page
// through, and the figures they print.
namespace bench {

// The largest file copied for the pages: larger ones are the CJK
// collections, measured on their own.
constexpr qint64 kLargestPageFont = qint64(8) * 1024 * 1024;

struct Figures
{
    QList<double> samples;

    double Median() const { return Percentile(0.5); }
    double Percentile(double part) const
    {
        if (samples.isEmpty())
            return 0;
        QList<double> sorted = samples;
        std::sort(sorted.begin(), sorted.end());
        return sorted.at(qMin(sorted.size() - 1, qsizetype(sorted.size() * part)));
    }
    double Min() const { return samples.isEmpty() ? 0 : *std::min_element(samples.begin(), samples.end()); }
    double Max() const { return samples.isEmpty() ? 0 : *std::max_element(samples.begin(), samples.end()); }
    Figures Slice(qsizetype from, qsizetype to) const
    {
        Figures part;
        part.samples = samples.mid(from, qMax<qsizetype>(0, qMin(to, samples.size()) - from));
        return part;
    }
};

// One line of figures: median, p90, extremes and count.
void Print(const char *what, const Figures &figures, const char *unit = "ms");

// Sets the 'modified' time stamp of the first face's 'head' table to
// `number`, making the bytes of the file its own; false when the file has no
// such table where its directory says.
bool StampHead(QByteArray &font, quint32 number);

// The .ttf and .otf files under `source` up to kLargestPageFont, in an order
// shuffled the same way at every run.
QStringList SourceFonts(const QString &source);

// Makes `count` distinct font files in `folder` from the fonts under
// `source`, named "<n>-<file name>" so that their names sort in the order
// made; a folder made before for as many files is taken as it is.
bool MakeDistinctFonts(const QString &source, const QString &folder, int count);

// The first `count` font files of a folder made by MakeDistinctFonts(), in
// their order.
QStringList MadeFonts(const QString &folder, int count);

// Puts `files` into the library's lists as a folder's load would, each
// added to this program's fonts, without the loading task around it.
void AddToLibrary(library::FontLocations &library, const QStringList &files);

} // namespace bench
