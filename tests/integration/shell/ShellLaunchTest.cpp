// The real tolvane executable on a virtual X server: it starts, shows the splash over the composer
// and then the composer with the draft the last run left behind.

#include "models/MomentRecords.h"
#include "services/DraftStore.h"
#include "support/XvfbTesting.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <cstdio>
#include <signal.h>

using namespace Qt::StringLiterals;

namespace {

const QString kDraftText = u"上次没写完的话：海边的风"_s;

// Pixels of the splash artwork's warm gradient (orange to pink), which nothing else in the
// composer's centre has.
int warmPixelsAround(const QImage &image, const QPoint &centre, int radius)
{
    int count = 0;
    for (int y = centre.y() - radius; y <= centre.y() + radius; ++y) {
        for (int x = centre.x() - radius; x <= centre.x() + radius; ++x) {
            if (!image.valid(x, y))
                continue;
            const QColor c = image.pixelColor(x, y);
            if (c.red() >= 200 && c.green() >= 60 && c.green() <= 190 && c.blue() <= 150)
                ++count;
        }
    }
    return count;
}

QJsonObject readReport(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Every process whose environment holds `marker`: whatever was started on behalf of a process
// given that marker inherits it (dbus-launch and the bus daemon it forks among them).
QList<std::pair<qint64, QByteArray>> processesMarked(const QByteArray &marker)
{
    QList<std::pair<qint64, QByteArray>> found;
    const QStringList entries = QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid || pid == QCoreApplication::applicationPid())
            continue;
        QFile environ(u"/proc/"_s + entry + u"/environ"_s);
        if (!environ.open(QIODevice::ReadOnly) || !environ.readAll().split('\0').contains(marker))
            continue;
        QFile cmdline(u"/proc/"_s + entry + u"/cmdline"_s);
        found.append(
            {pid, cmdline.open(QIODevice::ReadOnly) ? cmdline.readAll().replace('\0', ' ') : QByteArray()});
    }
    return found;
}

} // namespace

class ShellLaunchTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (XvfbTesting::xvfbRunCommand().isEmpty()) {
            // The line CTest takes for a skip of the whole test.
            std::printf("SKIP: xvfb-run is not installed (scripts/bootstrap-test installs xvfb and xauth)\n");
            QSKIP("no xvfb-run");
        }
    }

    void launch_showsSplashThenComposerWithTheRestoredDraft()
    {
        // run-isolated gave this test its own XDG_DATA_HOME: the draft goes where the app reads it.
        DraftStore store;
        MomentDraft draft;
        draft.id = QUuid::createUuid();
        draft.originalText = kDraftText;
        draft.updatedAt = QDateTime::currentDateTimeUtc().addSecs(-600);
        store.save(draft, std::nullopt);
        QVERIFY(store.load().has_value());

        QTemporaryDir shots;
        QVERIFY(shots.isValid());
        const QString up = shots.filePath(u"splash.png"_s);
        const QString down = shots.filePath(u"composer.png"_s);

        QStringList command = XvfbTesting::xvfbRunCommand();
        // The first shot comes long before the splash may leave (0.45 s), the second long after it
        // has gone (0.45 s + 0.28 s); the timers run in that order however slow the machine is.
        command << QStringLiteral(TOLVANE_APP_PATH) << u"--screenshot-after=30:"_s + up
                << u"--screenshot-after=1500:"_s + down << u"--quit-after=1700"_s;
        QProcess app;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        XvfbTesting::prepareEnvironment(environment);
        app.setProcessEnvironment(environment);
        app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        app.start(command.takeFirst(), command);
        QVERIFY2(app.waitForStarted(), qPrintable(app.errorString()));
        QVERIFY2(app.waitForFinished(60000), "the application did not quit by itself");
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);

        const QJsonObject early = readReport(up + u".json"_s);
        const QJsonObject late = readReport(down + u".json"_s);
        QVERIFY2(!early.isEmpty() && !late.isEmpty(), "no reports written");

        // Under the splash the composer is already up with the restored draft.
        QCOMPARE(early.value(u"splashVisible"_s).toBool(), true);
        QCOMPARE(early.value(u"composerVisible"_s).toBool(), true);
        QCOMPARE(early.value(u"windowTitle"_s).toString(), u"Tolvane·随笔"_s);
        QCOMPARE(early.value(u"editorText"_s).toString(), kDraftText);
        const QJsonObject geometry = early.value(u"geometry"_s).toObject();
        QCOMPARE(geometry.value(u"width"_s).toInt(), 820);
        QCOMPARE(geometry.value(u"height"_s).toInt(), 520);
        // A virtual X server has no tray: closing the window would quit.
        QCOMPARE(early.value(u"trayAvailable"_s).toBool(), false);
        QCOMPARE(early.value(u"quitOnLastWindowClosed"_s).toBool(), true);

        QCOMPARE(late.value(u"splashVisible"_s).toBool(), false);
        QCOMPARE(late.value(u"composerVisible"_s).toBool(), true);
        QCOMPARE(late.value(u"composerActive"_s).toBool(), true);
        QCOMPARE(late.value(u"editorText"_s).toString(), kDraftText);
        // Typing can start at once: the editor has the focus.
        QCOMPARE(late.value(u"editorFocused"_s).toBool(), true);

        // What the window showed: the artwork in its middle, then no longer.
        const QPoint centre(410, 260);
        const QImage splashShot(up);
        const QImage composerShot(down);
        QVERIFY(!splashShot.isNull() && !composerShot.isNull());
        const int warmEarly = warmPixelsAround(splashShot, centre, 120);
        const int warmLate = warmPixelsAround(composerShot, centre, 120);
        QVERIFY2(warmEarly > 1500, qPrintable(QString::number(warmEarly)));
        QVERIFY2(warmLate < 50, qPrintable(QString::number(warmLate)));
        QVERIFY(splashShot != composerShot);
    }

    // On an X display without a session bus, libdbus and GIO would each autolaunch a bus daemon
    // for us. It belongs to the display, not to the app: it lives on after the app has quit, until
    // the X server ends. So the X server here outlives the app, as a desktop's does.
    void withoutSessionBus_nothingStartedForTheAppOutlivesIt()
    {
        if (!XvfbTesting::XvfbServer::isInstalled())
            QSKIP("Xvfb is not installed (package xvfb)");
        const XvfbTesting::XvfbServer server;
        QVERIFY2(!server.display().isEmpty(), qPrintable(server.error()));
        const QString display = QString::fromLatin1(server.display());

        const QByteArray marker =
            "TOLVANE_LEFTOVER_MARKER=" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
        QProcess app;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        XvfbTesting::prepareEnvironment(environment);
        environment.insert(u"DISPLAY"_s, display);
        // No session bus at all: no address, and run-isolated's XDG_RUNTIME_DIR holds no bus socket.
        environment.remove(u"DBUS_SESSION_BUS_ADDRESS"_s);
        QVERIFY(!QFile::exists(QDir(environment.value(u"XDG_RUNTIME_DIR"_s)).filePath(u"bus"_s)));
        const qsizetype split = marker.indexOf('=');
        environment.insert(QString::fromLatin1(marker.first(split)),
                           QString::fromLatin1(marker.mid(split + 1)));
        app.setProcessEnvironment(environment);
        app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        app.start(QStringLiteral(TOLVANE_APP_PATH), {u"--quit-after=1500"_s});
        QVERIFY2(app.waitForStarted(), qPrintable(app.errorString()));
        QVERIFY2(app.waitForFinished(60000), "the application did not quit by itself");
        QCOMPARE(app.exitCode(), 0);

        // A helper that is on its way out gets a moment; one that stays is reported.
        QList<std::pair<qint64, QByteArray>> left;
        const bool allGone =
            QTest::qWaitFor([&] { return (left = processesMarked(marker)).isEmpty(); }, 3000);
        // Stopped here by their PIDs, whatever the outcome, so a failure leaves nothing behind.
        QStringList names;
        for (const auto &[pid, name] : left) {
            names.append(QString::number(pid) + u' ' + QString::fromLocal8Bit(name));
            ::kill(pid_t(pid), SIGTERM);
        }
        QVERIFY2(allGone, qPrintable(names.join(u", "_s)));
    }
};

QTEST_GUILESS_MAIN(ShellLaunchTest)
#include "ShellLaunchTest.moc"
