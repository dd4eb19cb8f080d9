#pragma once

#include <QFont>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

namespace platform {

// What the program knows of one font file once it has been resolved: the face
// to draw with. Filled from the file's first face.
struct ResolvedFont
{
    // False for a missing file or one that holds no font that Qt can read.
    bool valid = false;
    // The families that Qt's font database registered for the file, empty
    // when the file was not added for this program (an installed font, say).
    QStringList families;
    // The first face as the file names it.
    QString family;
    QString styleName;
    int weight = QFont::Normal;
    bool italic = false;

    // A font that selects this very face: the family (as Qt registered it),
    // the style name, and the face's weight and slant. The size is the
    // caller's, and so is any bold or italic added on top.
    QFont Font() const;
};

// The font files added for this program only.
//
// Adding a file to Qt's font database costs about a quarter of a millisecond
// and makes Qt rebuild its database at the next lookup, so a folder of
// thousands of files would spend most of its load time there. Add() only
// records the file; Resolve() registers it with Qt the first time something
// is about to draw with it, and remembers the answer, so each file reaches
// Qt at most once per run. Nothing is ever removed: a private font stays
// usable until the program ends.
//
// Every method is thread-safe; Resolve() needs a QGuiApplication.
class PrivateFonts
{
public:
    // The one record of this program's fonts, shared by the font registration and
    // everything that draws, since Qt's font database is one per process.
    static PrivateFonts &Instance();

    // Records `path`. Returns 1 when it names an existing regular file (or a
    // link to one), else 0 and records nothing. The file is not read.
    int Add(const QString &path);
    // Records a file that a listing of its folder has just found to be a
    // regular file (or a link to one), without looking at the file again:
    // `path` is the listing's absolute, clean folder path and the entry's
    // name. Returns 1. A path that is not absolute is no listing's: it goes
    // through Add(), with every check.
    int AddListedFile(const QString &path);
    bool Contains(const QString &path) const;
    qsizetype Count() const;

    // The face of the file at `path`. A recorded file is added to Qt's font
    // database on the first call, as the bytes it holds then (Qt never maps
    // the file); a file that was not recorded is read but not added (an
    // installed font is known to Qt already). The answer is kept for the
    // rest of the run, so a later call reads nothing.
    ResolvedFont Resolve(const QString &path);

private:
    mutable QMutex mMutex;
    QSet<QString> mFiles;
    QHash<QString, ResolvedFont> mResolved;
    QSet<QString> mOfferedToQt;
};

} // namespace platform
