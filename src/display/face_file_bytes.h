#pragma once

#include <QByteArray>
#include <QString>

namespace display {

// The face `index` of the file at `path` as the bytes of a font file of that
// face alone (a collection's other faces left out), read with bounded reads
// of our own descriptor, never mapped: empty when the file is not a font
// file read here, or its table directory claims tables past its end or more
// bytes than it holds. With `family` not empty, the face is named `family`
// (its style name kept) in place of its own names, so that no other family
// of its name can stand in for it wherever it is looked up by name.
QByteArray SampleFaceFileBytes(const QString &path, int index, const QString &family = QString());

} // namespace display
