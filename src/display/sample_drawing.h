#pragma once

#include "display/sample_text.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

namespace display {

// Everything a panel's sample is drawn from, taken from the panel on the
// main thread, so that the sample can be drawn on any thread that may open
// faces (see ThreadFaces).
struct SampleRequest
{
    // A panel showing no font draws nothing and says nothing.
    bool hasFont = false;
    // The font's file; empty when it has none to read.
    QString path;
    // The sample text as the panel was given it, and whether it is one of
    // the program's own samples: a font without their letters shows a
    // sample in its script instead. Text the user typed is shown as typed.
    QString text;
    bool programSample = false;
    SampleStyle style;
    // The sample area, in logical pixels, and the tags' corner of it (in
    // its coordinates), which the lines keep clear of.
    QSize area;
    QRect keepOut;
    qreal pixelRatio = 1;
    QColor colour;

    bool operator==(const SampleRequest &) const = default;
};

// A sample drawn: its lines on a clear ground, as high as the lines kept,
// or a note shown in its place.
struct SamplePicture
{
    QImage image;
    // False when the font's file holds no face that can be read.
    bool readable = true;
    // Shown in the program's font instead of a sample.
    QString note;
};

// Lays the sample of `request` out into `sample`: `readable` is false when
// its file holds no face that can be read, and `note` says why nothing is
// shown when the face has no characters to show.
void LayOutRequestedSample(const SampleRequest &request, SampleText &sample, bool &readable, QString &note);

// The picture of the sample of `request`.
SamplePicture DrawRequestedSample(const SampleRequest &request);

} // namespace display
