// The real tolvane executable as a Wayland client of a headless compositor (which one, run-isolated
// chose): it shows its window with the draft of the last run, paints its own picture, says why it
// cannot keep the window on top, takes a moment handed over by `tolvane send` and saves on --quit;
// started in the background where the desktop has a tray, its item is there and opens the composer;
// what another client puts on the clipboard is pasted.

#include "FakeStatusNotifierWatcher.h"
#include "models/MomentRecords.h"
#include "services/DraftStore.h"
#include "services/PendingQueueStore.h"
#include "support/TolvaneCommand.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString kDraftText = u"上次没写完的话：海边的风"_s;

const QString kItemPath = u"/StatusNotifierItem"_s;
const QString kItemInterface = u"org.kde.StatusNotifierItem"_s;

// One property of a tray item, asked without blocking: the composer may ask this process's fake
// tray something meanwhile.
QString itemProperty(const QString &service, const QString &name)
{
    QDBusMessage get =
        QDBusMessage::createMethodCall(service, kItemPath, u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
    get << kItemInterface << name;
    QDBusPendingCall pending = QDBusConnection::sessionBus().asyncCall(get);
    QDeadlineTimer deadline(20000);
    while (!pending.isFinished() && !deadline.hasExpired())
        QTest::qWait(20);
    const QDBusPendingReply<QDBusVariant> reply(pending);
    return reply.isValid() ? reply.value().variant().toString() : reply.error().message();
}

// The real composer, started with the given arguments and killed at the end of the test if it
// still runs.
struct ComposerProcess
{
    explicit ComposerProcess(const QStringList &arguments)
    {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(TolvaneCommand::program(), arguments);
    }
    ~ComposerProcess()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    ComposerProcess(const ComposerProcess &) = delete;
    ComposerProcess &operator=(const ComposerProcess &) = delete;

    QProcess process;
};

QJsonObject readReport(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace

class WaylandShellTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void launch_showsPaintsSendsAndQuits()
    {
        QVERIFY2(!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"),
                 "run this through run-isolated --wayland=NAME");
        DraftStore drafts;
        MomentDraft draft;
        draft.id = QUuid::createUuid();
        draft.originalText = kDraftText;
        draft.updatedAt = QDateTime::currentDateTimeUtc().addSecs(-600);
        drafts.save(draft, std::nullopt);

        QTemporaryDir shots;
        QVERIFY(shots.isValid());
        const QString shot = shots.filePath(u"composer.png"_s);
        // Long after the splash has gone (0.45 s + 0.28 s).
        ComposerProcess composer({u"--screenshot-after=1500:"_s + shot});
        QProcess &app = composer.process;
        QVERIFY2(app.waitForStarted(), qPrintable(app.errorString()));

        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(shot + u".json"_s) || app.state() == QProcess::NotRunning,
                                 30000);
        const QJsonObject report = readReport(shot + u".json"_s);
        QVERIFY2(!report.isEmpty(), "no report written");
        QVERIFY(report.value(u"platform"_s).toString().startsWith(u"wayland"_s));
        QCOMPARE(report.value(u"composerVisible"_s).toBool(), true);
        QCOMPARE(report.value(u"composerActive"_s).toBool(), true);
        QCOMPARE(report.value(u"editorFocused"_s).toBool(), true);
        QCOMPARE(report.value(u"windowTitle"_s).toString(), u"Tolvane·随笔"_s);
        QCOMPARE(report.value(u"editorText"_s).toString(), kDraftText);
        // The compositor stacks the windows: keep on top is off and says why.
        QCOMPARE(report.value(u"keepOnTopButtonEnabled"_s).toBool(), false);
        QCOMPARE(report.value(u"keepOnTopButtonToolTip"_s).toString(),
                 u"在 Wayland 下窗口的前后次序由桌面决定，无法保持置顶"_s);

        // The window's picture, painted by its widgets: its size, and more than a flat fill.
        const QImage picture(shot);
        QVERIFY2(!picture.isNull(), "no picture written");
        const QJsonObject geometry = report.value(u"geometry"_s).toObject();
        const qreal ratio = report.value(u"devicePixelRatio"_s).toDouble();
        QCOMPARE(picture.width(), qRound(geometry.value(u"width"_s).toInt() * ratio));
        QCOMPARE(picture.height(), qRound(geometry.value(u"height"_s).toInt() * ratio));
        QSet<QRgb> colours;
        for (int y = 0; y < picture.height(); y += 4)
            for (int x = 0; x < picture.width(); x += 4)
                colours.insert(picture.pixel(x, y));
        QVERIFY2(colours.size() > 8, qPrintable(QString::number(colours.size())));

        // The running composer takes the moment: no phone, so it goes into the queue.
        const TolvaneCommand send = TolvaneCommand::run({u"send"_s, u"从 Wayland 发出"_s});
        QVERIFY2(send.exitCode == 0, send.err.constData());
        QCOMPARE(send.outText(), u"已暂存待发队列"_s);

        const TolvaneCommand quit = TolvaneCommand::run({u"--quit"_s});
        QVERIFY2(quit.exitCode == 0, quit.err.constData());
        // It may have ended already, while the command's wait spun the event loop.
        QVERIFY2(app.state() == QProcess::NotRunning || app.waitForFinished(20000),
                 "the composer did not quit");
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);

        const QList<PendingMomentItem> queue = PendingQueueStore().loadAll();
        QCOMPARE(queue.size(), 1);
        QCOMPARE(queue.first().payload.body, u"从 Wayland 发出"_s);
        const auto kept = drafts.load();
        QVERIFY(kept.has_value());
        QCOMPARE(kept->draft.originalText, kDraftText);
    }

    void trayItem_isOnTheDesktopsTray_andOpensTheComposer()
    {
        QVERIFY2(!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"),
                 "run this through run-isolated --wayland=NAME");
        FakeStatusNotifierWatcher tray;
        QVERIFY2(tray.isRegistered(), "no session bus: run this through run-isolated --session-bus");

        QTemporaryDir shots;
        QVERIFY(shots.isValid());
        const QString shot = shots.filePath(u"composer.png"_s);
        ComposerProcess composer({u"--background"_s, u"--screenshot-after=600:"_s + shot});
        QProcess &app = composer.process;
        QVERIFY2(app.waitForStarted(), qPrintable(app.errorString()));

        QTRY_VERIFY_WITH_TIMEOUT(!tray.registeredItems().isEmpty() || app.state() == QProcess::NotRunning,
                                 30000);
        QCOMPARE(tray.registeredItems().size(), 1);
        const QString itemService = tray.registeredItems().first();
        QCOMPARE(itemProperty(itemService, u"Status"_s), u"Active"_s);
        QCOMPARE(itemProperty(itemService, u"Category"_s), u"ApplicationStatus"_s);
        // In the background with a tray: no window until the item is used.
        QTest::qWait(1000);
        QVERIFY(!QFile::exists(shot + u".json"_s));

        // A middle click on the item, as the tray hands it on.
        QDBusMessage click =
            QDBusMessage::createMethodCall(itemService, kItemPath, kItemInterface, u"SecondaryActivate"_s);
        click << 0 << 0;
        QDBusPendingCall clicked = QDBusConnection::sessionBus().asyncCall(click);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(shot + u".json"_s) || app.state() == QProcess::NotRunning,
                                 30000);
        QVERIFY2(!clicked.isError(), qPrintable(clicked.error().message()));
        const QJsonObject report = readReport(shot + u".json"_s);
        QCOMPARE(report.value(u"composerVisible"_s).toBool(), true);
        QCOMPARE(report.value(u"trayAvailable"_s).toBool(), true);
        QVERIFY(report.value(u"platform"_s).toString().startsWith(u"wayland"_s));

        const TolvaneCommand quit = TolvaneCommand::run({u"--quit"_s});
        QVERIFY2(quit.exitCode == 0, quit.err.constData());
        QVERIFY2(app.state() == QProcess::NotRunning || app.waitForFinished(20000),
                 "the composer did not quit");
    }

    // Text and a picture put on the desktop's clipboard by another client, pasted with Ctrl+V:
    // the text at the cursor, the picture as the photo. Where the compositor takes no keys from a
    // virtual keyboard (mutter), or the tools are missing, there is nobody to press them.
    void clipboard_textAndPicturePastedFromAnotherClient()
    {
        QVERIFY2(!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"),
                 "run this through run-isolated --wayland=NAME");
        if (QStandardPaths::findExecutable(u"wtype"_s).isEmpty() ||
            QStandardPaths::findExecutable(u"wl-copy"_s).isEmpty())
            QSKIP("wtype and wl-copy are missing (packages wtype, wl-clipboard)");

        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        const QString ready = scratch.filePath(u"ready.png"_s);
        // The window as it stands at a few times after the pastes: the first that shows both is
        // the answer, so a slow machine (or a sanitizer build) has until the last one.
        QStringList shots;
        QStringList arguments{u"--screenshot-after=1200:"_s + ready};
        for (const int ms : {5000, 8000, 12000, 20000}) {
            shots.append(scratch.filePath(u"pasted-%1.png"_s.arg(ms)));
            arguments.append(u"--screenshot-after=%1:"_s.arg(ms) + shots.constLast());
        }
        const QString picture = scratch.filePath(u"picture.png"_s);
        QImage pixels(64, 48, QImage::Format_RGB32);
        pixels.fill(QColor(20, 120, 200));
        QVERIFY(pixels.save(picture, "PNG"));

        ComposerProcess composer(arguments);
        QProcess &app = composer.process;
        QVERIFY2(app.waitForStarted(), qPrintable(app.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ready + u".json"_s) || app.state() == QProcess::NotRunning,
                                 30000);
        QCOMPARE(readReport(ready + u".json"_s).value(u"editorFocused"_s).toBool(), true);

        // Each wl-copy serves the clipboard until a later one takes it or the test ends: the
        // composer may still be reading the picture when the keys are long done.
        std::vector<std::unique_ptr<QProcess>> copies;
        const auto stopCopies = qScopeGuard([&] {
            for (const auto &copy : copies) {
                copy->terminate();
                copy->waitForFinished(3000);
            }
        });
        const auto paste = [&copies](const QStringList &copyArguments, const QString &inputFile,
                                     const QString &type) {
            auto &copy = *copies.emplace_back(std::make_unique<QProcess>());
            if (!inputFile.isEmpty())
                copy.setStandardInputFile(inputFile);
            copy.setProcessChannelMode(QProcess::ForwardedChannels);
            copy.start(u"wl-copy"_s, QStringList{u"--foreground"_s} + copyArguments);
            if (!copy.waitForStarted())
                return QStringLiteral("wl-copy did not start");
            // Until the clipboard offers it (or a few seconds, where wl-paste cannot look).
            const auto offers = [&type] {
                QProcess offered;
                offered.start(u"wl-paste"_s, {u"--list-types"_s});
                return offered.waitForFinished(2000) && QString::fromUtf8(offered.readAll()).contains(type);
            };
            for (QDeadlineTimer deadline(5000); !offers() && !deadline.hasExpired();)
                QTest::qWait(100);
            QProcess keys;
            keys.setProcessChannelMode(QProcess::MergedChannels);
            // A pause first: keys sent at once, while the compositor is still taking the new
            // keyboard's key map, are lost.
            keys.start(u"wtype"_s, {u"-s"_s, u"300"_s, u"-M"_s, u"ctrl"_s, u"v"_s, u"-m"_s, u"ctrl"_s});
            const bool pressed = keys.waitForFinished(10000) && keys.exitCode() == 0;
            const QString said = QString::fromUtf8(keys.readAll()).trimmed();
            return pressed ? QString() : u"wtype: "_s + said;
        };
        const QString typed = paste({u"海风的味道"_s}, QString(), u"text/plain"_s);
        if (typed.contains(u"virtual keyboard"_s, Qt::CaseInsensitive) ||
            typed.contains(u"not support"_s, Qt::CaseInsensitive))
            QSKIP(qPrintable(u"this compositor takes no virtual keyboard: "_s + typed));
        QVERIFY2(typed.isEmpty(), qPrintable(typed));
        const QString pasted = paste({u"--type"_s, u"image/png"_s}, picture, u"image/png"_s);
        QVERIFY2(pasted.isEmpty(), qPrintable(pasted));

        QJsonObject report;
        const auto pastedShown = [&] {
            for (const QString &shot : shots) {
                report = readReport(shot + u".json"_s);
                if (report.isEmpty())
                    return false;
                if (report.value(u"editorText"_s).toString().contains(u"海风的味道"_s) &&
                    report.value(u"photoShown"_s).toBool())
                    return true;
            }
            return true; // the last one, as it is
        };
        QTRY_VERIFY_WITH_TIMEOUT(pastedShown() || app.state() == QProcess::NotRunning, 40000);
        QVERIFY2(report.value(u"editorText"_s).toString().contains(u"海风的味道"_s),
                 qPrintable(report.value(u"editorText"_s).toString()));
        QCOMPARE(report.value(u"photoShown"_s).toBool(), true);

        const TolvaneCommand quit = TolvaneCommand::run({u"--quit"_s});
        QVERIFY2(quit.exitCode == 0, quit.err.constData());
        QVERIFY2(app.state() == QProcess::NotRunning || app.waitForFinished(20000),
                 "the composer did not quit");
    }
};

QTEST_GUILESS_MAIN(WaylandShellTest)
#include "WaylandShellTest.moc"
