#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Typorama"));
    window.resize(1200, 600);
    window.show();
    return app.exec();
}
