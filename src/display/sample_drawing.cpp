/*
 * Lays a request's sample out first, then paints it into an image sized from that layout; an early
 * exit leaves the image null, with the readable flag or the note giving any reason.
 */
#include "display/sample_drawing.h"

#include "display/face_context.h"
#include "display/script_samples.h"
#include "display/spare_pages.h"

#include <QPainter>

namespace display {

void LayOutRequestedSample(const SampleRequest &request, SampleText &sample, bool &readable, QString &note)
{
    sample.Clear();
    readable = true;
    note.clear();
    if (!request.hasFont)
        return;
    // An empty path ends as unreadable, just like a face that fails to open.
    const SampleFacePointer face = request.path.isEmpty() ? nullptr : OpenSampleFace(request.path);
    readable = bool(face);
    if (!face)
        return;
    const ShownSample shown = SampleToShow(MappedCharacters(face), request.text, request.programSample);
    if (shown.noCharacters) {
        note = NoCharactersText();
        return;
    }
    sample.LayOut(face, shown.text, request.style, request.area.width(), request.area.height(),
                  request.keepOut);
}

SamplePicture DrawRequestedSample(const SampleRequest &request)
{
    const SampleFileCheck fileCheckedOnce;
    SamplePicture picture;
    SampleText sample;
    LayOutRequestedSample(request, sample, picture.readable, picture.note);
    if (!picture.readable || sample.IsEmpty() || request.area.isEmpty())
        return picture;
    const qreal scale = request.pixelRatio;
    // A 300 by 100 area with 60 shown, at ratio 2, gives 600 by 120 device pixels.
    picture.image = ClearSamplePicture(
        QSize(request.area.width(), qMin(request.area.height(), sample.ShownHeight())) * scale);
    if (picture.image.isNull())
        return picture;
    // Set before the painter begins, so that it draws in logical pixels; at ratio 2 the lines
    // would otherwise come out half size.
    picture.image.setDevicePixelRatio(scale);
    QPainter painter(&picture.image);
    sample.Draw(painter, QPointF(0, 0), request.colour);
    return picture;
}

} // namespace display
