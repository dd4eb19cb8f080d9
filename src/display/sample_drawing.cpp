#include "display/sample_drawing.h"

#include "display/script_samples.h"

#include <QPainter>

#include <sys/mman.h>

namespace display {

namespace {

// A picture of `size` pixels whose pixels lie in pages of their own, given
// back whole when the last copy of the picture goes. Pictures are kept a
// while (the panels keep the last ones drawn) and are drawn on every thread
// that draws samples: among the short-lived blocks of each thread's heap
// they would leave it in pieces. New pages are clear: the picture is
// transparent. A null picture when the system has no pages to give.
QImage PictureInPagesOfItsOwn(const QSize &size)
{
    // The mapping's length is kept in front of the pixels.
    constexpr qsizetype kHeader = 64;
    const qsizetype bytesPerLine = qsizetype(size.width()) * 4;
    const qsizetype length = kHeader + bytesPerLine * size.height();
    if (size.isEmpty() || length > qsizetype(1) << 30)
        return QImage();
    void *pages = ::mmap(nullptr, size_t(length), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED)
        return QImage();
    *static_cast<qsizetype *>(pages) = length;
    return QImage(
        static_cast<uchar *>(pages) + kHeader, size.width(), size.height(), bytesPerLine,
        QImage::Format_ARGB32_Premultiplied,
        [](void *mapping) { ::munmap(mapping, size_t(*static_cast<qsizetype *>(mapping))); }, pages);
}

} // namespace

void LayOutRequestedSample(const SampleRequest &request, SampleText &sample, bool &readable, QString &note)
{
    sample.Clear();
    readable = true;
    note.clear();
    if (!request.hasFont)
        return;
    const SampleFacePointer face = request.path.isEmpty() ? nullptr : OpenSampleFace(request.path);
    readable = bool(face);
    if (!face)
        return;
    const ShownSample shown = SampleToShow(MappedCharacters(face), request.text);
    if (shown.noCharacters) {
        note = NoCharactersText();
        return;
    }
    sample.LayOut(face, shown.text, request.style, request.area.width(), request.area.height(),
                  request.keepOut);
}

SamplePicture DrawRequestedSample(const SampleRequest &request)
{
    SamplePicture picture;
    SampleText sample;
    LayOutRequestedSample(request, sample, picture.readable, picture.note);
    if (!picture.readable || sample.IsEmpty() || request.area.isEmpty())
        return picture;
    const qreal scale = request.pixelRatio;
    picture.image = PictureInPagesOfItsOwn(
        QSize(request.area.width(), qMin(request.area.height(), sample.ShownHeight())) * scale);
    if (picture.image.isNull())
        return picture;
    picture.image.setDevicePixelRatio(scale);
    QPainter painter(&picture.image);
    sample.Draw(painter, QPointF(0, 0), request.colour);
    return picture;
}

} // namespace display
