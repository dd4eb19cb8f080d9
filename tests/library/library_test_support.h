#pragma once

#include "framework/task_runner.h"
#include "library/font_locations.h"
#include "platform/font_registration.h"
#include "platform/recording_font_registration.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTest>

#include <memory>
#include <optional>

namespace library_test {

// Installs a recording font registration for the lifetime of the object.
class ScopedRecordingRegistration
{
public:
    ScopedRecordingRegistration() : mRecorder(std::make_shared<platform::RecordingFontRegistration>())
    {
        mPrevious = platform::SetFontRegistration(mRecorder);
    }
    ~ScopedRecordingRegistration() { platform::SetFontRegistration(mPrevious); }
    ScopedRecordingRegistration(const ScopedRecordingRegistration &) = delete;
    ScopedRecordingRegistration &operator=(const ScopedRecordingRegistration &) = delete;

    platform::RecordingFontRegistration &operator*() const { return *mRecorder; }
    platform::RecordingFontRegistration *operator->() const { return mRecorder.get(); }

    // The paths handed to the registration, in call order.
    QStringList Paths() const
    {
        QStringList paths;
        for (const auto &call : mRecorder->calls)
            paths.append(call.path);
        return paths;
    }

private:
    std::shared_ptr<platform::RecordingFontRegistration> mRecorder;
    std::shared_ptr<platform::FontRegistration> mPrevious;
};

inline QStringList Names(const library::FontLocations::FontList &fonts)
{
    QStringList names;
    for (const auto &font : fonts)
        names.append(font ? font->Name : QStringLiteral("<null>"));
    return names;
}

// Every font of OtfFonts and TtfFonts is in AllFonts, of the right kind, and
// each listed font's Index is its position in AllFonts: what the main runner
// may rely on whenever a loader yields.
inline bool ListsAreConsistent(const library::FontLocations &library)
{
    for (qsizetype i = 0; i < library.AllFonts.size(); ++i) {
        if (library.AllFonts.at(i)->Index != i)
            return false;
    }
    for (const auto &font : library.OtfFonts) {
        if (font->Type != library::FontFace::FontType::OpenType || !library.AllFonts.contains(font))
            return false;
    }
    for (const auto &font : library.TtfFonts) {
        if (font->Type != library::FontFace::FontType::TrueType || !library.AllFonts.contains(font))
            return false;
    }
    return library.OtfFonts.size() + library.TtfFonts.size() == library.AllFonts.size();
}

// The reports of a load that ran to its end or stopped early: Start; Total
// with the number of items, unless the load found none to count; one Step
// per item handled; End.
inline framework::TaskProgressBatch Messages(std::optional<qint64> total, int steps)
{
    using Kind = framework::TaskProgress::Kind;
    framework::TaskProgressBatch messages{{Kind::Start}};
    if (total)
        messages.append(framework::TaskProgress(Kind::Total, *total));
    for (int i = 0; i < steps; ++i)
        messages.append(framework::TaskProgress(Kind::Step));
    messages.append(framework::TaskProgress(Kind::End));
    return messages;
}

// The user presses Cancel once the runner has yielded `yields` times; for 0,
// before the load starts.
inline void CancelAfterYield(framework::SynchronousRunner &runner, framework::SimpleCancelFlag &window,
                             int yields)
{
    window.value = yields == 0;
    runner.onYield = [&window, yields](int count) {
        if (count == yields)
            window.value = true;
    };
}

// Checks the lists at every yield: `consistent` stays true only while
// ListsAreConsistent holds at each.
inline void CheckListsAtEveryYield(framework::SynchronousRunner &runner,
                                   const library::FontLocations &library, bool &consistent)
{
    runner.onYield = [&library, &consistent](int) {
        consistent = consistent && ListsAreConsistent(library);
    };
}

inline QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

inline bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

inline bool Touch(const QString &path)
{
    return WriteBytes(path, QByteArray());
}

} // namespace library_test
