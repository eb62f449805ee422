// The baseline of the start-up benchmark: a bare Qt widget window, started the way the app starts
// its composer window. bench/startup_bench.sh preloads the shown probe, which ends the process once
// the window is on screen.
#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare"));
    window.resize(820, 520);
    window.show();
    return app.exec();
}
