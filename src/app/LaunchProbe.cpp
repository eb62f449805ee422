/*
 * Turns two hidden command-line options into timed checks of the running composer. fromParser
 * checks the values and builds a probe, and start then arms a timer for each shot and one for
 * quitting. A shot's timer calls take, which waits for the window to be exposed, saves its picture
 * and has writeReport describe the shell's state in JSON beside it. A malformed option ends the
 * process, while a failed write only prints to stderr.
 */
#include "app/LaunchProbe.h"

#include "app/CommandLine.h"
#include "app/ComposerWindow.h"
#include "app/TolvaneApp.h"
#include "views/MarkdownEditor.h"
#include "views/PhotoAttachmentView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCommandLineParser>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMainWindow>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>

namespace {

// A window that is not on screen yet is waited for, 10 ms at a time, for at most 10 s.
constexpr int kExposeRetryMs = 10;
constexpr int kExposeAttempts = 1000;

// Never returns, so fromParser can use a value right after the check that would have called this.
[[noreturn]] void failUsage(const QString &message)
{
    CommandLine::printLine(stderr, QStringLiteral("tolvane: ") + message);
    std::exit(2);
}

// Whole milliseconds from 0 up: "1500" gives 1500, while an empty text, "-5", "2s" or a number too
// large for int gives no value.
std::optional<int> parseMs(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < 0)
        return std::nullopt;
    return value;
}

QString editorText(const QWidget *composer)
{
    if (!composer)
        return {};
    // findChild searches the whole subtree and returns the first match, so another QTextEdit added
    // to the composer could be reported in the editor's place.
    if (const auto *rich = composer->findChild<QTextEdit *>())
        return rich->toPlainText();
    if (const auto *plain = composer->findChild<QPlainTextEdit *>())
        return plain->toPlainText();
    return {};
}

} // namespace

std::unique_ptr<LaunchProbe> LaunchProbe::fromParser(const QCommandLineParser &parser, TolvaneApp &shell)
{
    QList<Shot> shots;
    for (const QString &value : parser.values(QString(kShotOption))) {
        // Only the first colon separates, so a path may hold more of them: "500:/tmp/a:b.png"
        // gives 500 and "/tmp/a:b.png". A missing or leading colon leaves ms empty and is refused
        // below.
        const qsizetype colon = value.indexOf(QLatin1Char(':'));
        const auto ms = colon > 0 ? parseMs(value.left(colon)) : std::nullopt;
        const QString path = colon > 0 ? value.mid(colon + 1) : QString();
        if (!ms || path.isEmpty())
            failUsage(QStringLiteral("--screenshot-after wants MS:PATH, not \"%1\"").arg(value));
        shots.append({*ms, path});
    }
    // Kept apart from zero: "--quit-after 0" still makes a probe, which quits as soon as the event
    // loop gets to its timer.
    std::optional<int> quitAfter;
    if (parser.isSet(QString(kQuitOption))) {
        quitAfter = parseMs(parser.value(QString(kQuitOption)));
        if (!quitAfter)
            failUsage(QStringLiteral("--quit-after wants a number of milliseconds"));
    }
    if (shots.isEmpty() && !quitAfter)
        return nullptr;
    return std::make_unique<LaunchProbe>(shell, shots, quitAfter);
}

LaunchProbe::LaunchProbe(TolvaneApp &shell, QList<Shot> shots, std::optional<int> quitAfterMs,
                         QObject *parent)
    : QObject(parent)
    , m_shell(shell)
    , m_shots(std::move(shots))
    , m_quitAfterMs(quitAfterMs)
{}

void LaunchProbe::start()
{
    // The lambda holds its own copy of the shot, and with the probe as context the timer is
    // dropped if the probe is destroyed first.
    for (const Shot &shot : std::as_const(m_shots))
        QTimer::singleShot(shot.afterMs, Qt::PreciseTimer, this, [this, shot] { take(shot, 0); });
    // This clock does not wait for the shots: with a shot at 500 and quitting at 600, a window
    // first exposed at 700 leaves no picture and no report.
    if (m_quitAfterMs)
        QTimer::singleShot(*m_quitAfterMs, Qt::PreciseTimer, &m_shell, &TolvaneApp::quit);
}

void LaunchProbe::take(const Shot &shot, int attempt)
{
    QMainWindow *window = m_shell.composerWindow() ? m_shell.composerWindow()->window() : nullptr;
    QWindow *handle = window ? window->windowHandle() : nullptr;
    // Attempts 0 to 999 may retry. Attempt 1000 goes on regardless, so a window that never gets
    // exposed still yields a report.
    if ((!handle || !handle->isExposed()) && attempt < kExposeAttempts) {
        QTimer::singleShot(kExposeRetryMs, this, [this, shot, attempt] { take(shot, attempt + 1); });
        return;
    }
    // The window paints its own picture: Wayland compositors give no client a grab of the screen,
    // and the widgets' rendering is the same on X11 and offscreen.
    const QPixmap pixels = window ? window->grab() : QPixmap();
    // Without a window the pixmap is null, which counts as a failed screenshot. The format is
    // given, so the path needs no .png ending.
    if (pixels.isNull() || !pixels.save(shot.path, "PNG"))
        CommandLine::printLine(stderr,
                               QStringLiteral("tolvane: could not write the screenshot ") + shot.path);
    // Written last and even when the picture failed, so by the time a new report appears the
    // picture has been dealt with. The suffix is added, not swapped: "a.png" gets "a.png.json".
    writeReport(shot.path + QStringLiteral(".json"));
}

// A missing widget gives false or an empty string, so those keys are present in every report. Only
// geometry and devicePixelRatio are left out when there is no window or screen to ask.
void LaunchProbe::writeReport(const QString &path) const
{
    const ComposerWindow *composer = m_shell.composerWindow();
    const QMainWindow *window = composer ? composer->window() : nullptr;
    // The splash hides itself as it finishes.
    const QWidget *splash = m_shell.splash();
    QJsonObject report;
    report.insert(QStringLiteral("splashVisible"), splash && splash->isVisible());
    report.insert(QStringLiteral("composerVisible"), window && window->isVisible());
    report.insert(QStringLiteral("composerActive"), window && window->isActiveWindow());
    report.insert(QStringLiteral("windowTitle"), window ? window->windowTitle() : QString());
    report.insert(QStringLiteral("editorText"), editorText(composer ? composer->composerView() : nullptr));
    const auto *editor = window ? window->findChild<MarkdownEditor *>() : nullptr;
    report.insert(QStringLiteral("editorPlaceholder"), editor ? editor->placeholder() : QString());
    const QWidget *focus = QApplication::focusWidget();
    // The focus may sit on a widget inside the editor, which counts as the editor having it.
    report.insert(QStringLiteral("editorFocused"),
                  editor && focus && (focus == editor || editor->isAncestorOf(focus)));
    const auto *photo = window ? window->findChild<PhotoAttachmentView *>() : nullptr;
    const auto *photoTitle = photo ? photo->findChild<QLabel *>(QStringLiteral("titleLabel")) : nullptr;
    report.insert(QStringLiteral("photoShown"), photo && photo->isVisible());
    report.insert(QStringLiteral("photoTitle"),
                  photo && photo->isVisible() && photoTitle ? photoTitle->text() : QString());
    // Found by object name, like the title label and the keep-on-top button: renaming one in its
    // view compiles, but silently empties its fields here.
    const auto *send = window ? window->findChild<QAbstractButton *>(QStringLiteral("sendButton")) : nullptr;
    report.insert(QStringLiteral("sendButtonText"), send ? send->text() : QString());
    report.insert(QStringLiteral("sendButtonToolTip"), send ? send->toolTip() : QString());
    const auto *keepOnTop =
        window ? window->findChild<QAbstractButton *>(QStringLiteral("keepOnTopButton")) : nullptr;
    report.insert(QStringLiteral("keepOnTopButtonEnabled"), keepOnTop && keepOnTop->isEnabled());
    report.insert(QStringLiteral("keepOnTopButtonToolTip"), keepOnTop ? keepOnTop->toolTip() : QString());
    report.insert(QStringLiteral("platform"), QGuiApplication::platformName());
    if (window) {
        // Excludes the window manager's frame and is in device-independent pixels: a width of 800
        // at a ratio of 2 covers 1600 physical pixels.
        const QRect frame = window->geometry();
        report.insert(QStringLiteral("geometry"), QJsonObject{{QStringLiteral("x"), frame.x()},
                                                              {QStringLiteral("y"), frame.y()},
                                                              {QStringLiteral("width"), frame.width()},
                                                              {QStringLiteral("height"), frame.height()}});
        if (const QScreen *screen = window->screen())
            report.insert(QStringLiteral("devicePixelRatio"), screen->devicePixelRatio());
    }
    report.insert(QStringLiteral("trayAvailable"), QSystemTrayIcon::isSystemTrayAvailable());
    report.insert(QStringLiteral("quitOnLastWindowClosed"), QGuiApplication::quitOnLastWindowClosed());

    // QSaveFile puts the report in place only on commit, so a reader polling for the path never
    // finds it half written.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(report).toJson()) < 0 || !file.commit())
        CommandLine::printLine(stderr, QStringLiteral("tolvane: could not write the report ") + path);
}
