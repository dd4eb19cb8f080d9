// Measures adding thousands of fonts to a collection and removing them again,
// through the main window's own commands, over list files in a temporary data
// folder. Run it by hand: it is not a test.
//
//   membership_bench [number of fonts, default 12000]
//
// The add is a drop of the selected fonts on a collection's row (no dialog);
// the remove answers its question at once. Each time covers reading the
// collection's list, the look-ups and the rewrite, not the reload after a
// remove.

#include "display/display_test_support.h"
#include "display/font_area.h"
#include "framework/list_box.h"
#include "framework/message_box.h"
#include "library/font_locations.h"
#include "locations/location_panel.h"
#include "shell/main_window.h"
#include "tasks/font_tasks.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <numeric>

namespace {

bool WriteList(const QString &folder, const QString &name, const QByteArray &bytes)
{
    QFile file(QDir(folder).filePath(name));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Turns the event loop until the window's font task has ended.
void WaitForTask(MainWindow &window)
{
    while (window.Tasks()->IsRunning())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir data;
    if (!data.isValid())
        return 1;
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    QApplication application(argc, argv);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 12000;
    if (count <= 0)
        return 2;

    // "Big" lists every font; "Half" every other one, in other letter case.
    const QString lists = QDir(data.path()).filePath(QStringLiteral("Typorama"));
    QDir().mkpath(lists);
    QByteArray big;
    QByteArray half;
    for (int i = 0; i < count; ++i) {
        const QByteArray name = "Face " + QByteArray::number(i);
        const QByteArray path = "/nonexistent/Face" + QByteArray::number(i) + ".ttf\n";
        big += name + '\n' + path;
        if (i % 2 == 0)
            half += name.toLower() + '\n' + path;
    }
    if (!WriteList(lists, QStringLiteral("FontCollections.cfg"), "Big\nHalf\n") ||
        !WriteList(lists, QStringLiteral("Big-FontCollection.cfg"), big) ||
        !WriteList(lists, QStringLiteral("Half-FontCollection.cfg"), half))
        return 3;

    auto boxes = std::make_shared<framework::RecordingMessageBoxSink>();
    const framework::ScopedMessageBoxSink boxScope(boxes);
    MainWindow window;
    window.show();
    window.Locations()->CollectionList()->SetSelectedRowIndex(0);
    WaitForTask(window);
    const qsizetype loaded = window.FontLocations()->AllFonts.size();

    QList<qint64> all(loaded);
    std::iota(all.begin(), all.end(), 0);
    // Selected as the user does: a click on the first font, a Shift-click
    // on the last.
    if (!display_test::SelectFonts(*window.FontArea(), all))
        return 4;
    QElapsedTimer timer;
    timer.start();
    window.Locations()->DropOnCollectionRow(1, nullptr);
    const qint64 addMs = timer.elapsed();

    if (!display_test::SelectFonts(*window.FontArea(), all))
        return 4;
    boxes->answers = {0};
    timer.restart();
    window.Locations()->RemoveSelectedFontsFromCollection();
    const qint64 removeMs = timer.elapsed();
    WaitForTask(window);

    std::printf("fonts: %lld\nadd %lld to a collection holding half of them: %lld ms\n"
                "remove all %lld from a collection: %lld ms\n",
                static_cast<long long>(loaded), static_cast<long long>(loaded), static_cast<long long>(addMs),
                static_cast<long long>(loaded), static_cast<long long>(removeMs));
    return boxes->shown.size() == 1 ? 0 : 4;
}
