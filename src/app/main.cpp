#include "app/CommandLine.h"
#include "app/ComposerFrame.h"
#include "app/ComposerLibrary.h"
#include "app/FirstFrameWatch.h"
#include "app/LaunchProbe.h"
#include "platform/AtomicFile.h"
#include "platform/CachedImage.h"
#include "platform/DesktopEntry.h"
#include "platform/InstanceLock.h"
#include "platform/SessionBus.h"
#include "services/L10n.h"
#include "views/SplashArtwork.h"
#include "views/SplashView.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QMainWindow>
#include <QPalette>
#include <QPointer>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr int kBackgroundLockWaitMs = 300;
// The splash title as the last start drew it, in the cache folder.
constexpr QLatin1StringView kKeptTitleFile{"splash-title.argb"};
constexpr QLatin1StringView kKeptIconFile{"splash-icon.argb"};
constexpr QLatin1StringView kKeptIconShadowFile{"splash-icon-shadow.argb"};
// Below this many processors this process may run on (what QThread::idealThreadCount counts on
// Linux), work the first frame does not need waits for it.
constexpr int kProcessorsToShareTheFirstFrame = 4;

// The icon and its shadow as an earlier start drew them, and where fresh ones are kept. Both run on
// the preparing thread, which also works out the key (it reads and hashes the icon's picture).
SplashArtworkPreparation::KeptImages keptSplashImages(qreal devicePixelRatio)
{
    return {.load =
                [devicePixelRatio] {
                    const QString key = SplashArtwork::imagesCacheKey(devicePixelRatio);
                    SplashArtwork kept;
                    kept.icon = CachedImage(kKeptIconFile).load(key);
                    kept.iconShadow = CachedImage(kKeptIconShadowFile).load(key);
                    kept.devicePixelRatio = kept.icon.devicePixelRatio();
                    return kept;
                },
            .store =
                [devicePixelRatio](const SplashArtwork &drawn) {
                    const QString key = SplashArtwork::imagesCacheKey(devicePixelRatio);
                    CachedImage(kKeptIconFile).store(key, drawn.icon);
                    CachedImage(kKeptIconShadowFile).store(key, drawn.iconShadow);
                }};
}

// Qt's Japanese table lacks the texts of its help options (--help-all lists Qt's own); ours carries them,
// under the context Qt looks them up in (the last installed translator is asked first, so Qt's own wins where
// it has them).
[[maybe_unused]] constexpr const char *kQtHelpTexts[] = {
    QT_TRANSLATE_NOOP("QCommandLineParser", "Displays help on commandline options."),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Displays help including Qt specific options."),
    QT_TRANSLATE_NOOP("QGuiApplication",
                      "QPA plugin. See QGuiApplication documentation for available options for each plugin."),
    QT_TRANSLATE_NOOP("QGuiApplication", "Path to the platform plugins."),
    QT_TRANSLATE_NOOP("QGuiApplication", "Platform theme."),
    QT_TRANSLATE_NOOP("QGuiApplication", "Additional plugins to load, can be specified multiple times."),
    QT_TRANSLATE_NOOP("QGuiApplication",
                      "Window geometry for the main window, using the X11-syntax, like 100x100+50+50."),
    QT_TRANSLATE_NOOP("QGuiApplication", "Default window icon."),
    QT_TRANSLATE_NOOP("QGuiApplication", "Title of the first window."),
    QT_TRANSLATE_NOOP("QGuiApplication",
                      "Sets the application's layout direction to Qt::RightToLeft (debugging helper)."),
    QT_TRANSLATE_NOOP("QGuiApplication", "Restores the application from an earlier session."),
};

// The composer library, with a message when it cannot be loaded (a broken installation).
ComposerLibrary::Loaded loadComposer()
{
    ComposerLibrary::Loaded loaded = ComposerLibrary::load();
    if (!loaded.entryPoints)
        CommandLine::printLine(stderr, QStringLiteral("tolvane: ") +
                                           L10n::format("无法载入程序的组件：%@", {loaded.error}));
    return loaded;
}

// --help-all lists Qt's options too, and those are the widgets application's: one on the minimal
// platform knows them without a display (the last -platform given wins).
[[noreturn]] void showAllHelp(int argc, char *argv[], const CommandLine::Arguments &arguments)
{
    static char platformOption[] = "-platform";
    static char minimalPlatform[] = "minimal";
    std::vector<char *> withPlatform(argv, argv + argc);
    withPlatform.push_back(platformOption);
    withPlatform.push_back(minimalPlatform);
    int count = int(withPlatform.size());
    withPlatform.push_back(nullptr);
    QApplication app(count, withPlatform.data());
    L10n::installTranslators(app);
    QCommandLineParser parser;
    CommandLine::configure(parser);
    LaunchProbe::addOptions(parser);
    // Prints the help and ends the process.
    parser.process(arguments.values);
    std::exit(0);
}

// --help, --version and usage errors: a plain application is enough, and the translators give
// the option descriptions in the user's language.
int answerWithoutComposer(int argc, char *argv[], const CommandLine::Arguments &arguments,
                          const CommandLine::Outcome &outcome)
{
    if (outcome.showAllHelp)
        showAllHelp(argc, argv, arguments);
    QCoreApplication app(argc, argv);
    L10n::installTranslators(app);
    QCommandLineParser parser;
    CommandLine::configure(parser);
    LaunchProbe::addOptions(parser);
    parser.parse(arguments.values);
    if (outcome.showHelp)
        parser.showHelp(0);
    if (outcome.showVersion) {
        // The program's name; the application name is the settings' folder name.
        CommandLine::printLine(stdout, QStringLiteral("tolvane ") + QCoreApplication::applicationVersion());
        return 0;
    }
    if (!outcome.refusal.isEmpty()) {
        CommandLine::printLine(stderr, CommandLine::interpret(parser, arguments).refusal);
        return 1;
    }
    CommandLine::printLine(stderr, QStringLiteral("tolvane: ") +
                                       CommandLine::interpret(parser, arguments).usageError);
    CommandLine::printLine(stderr, L10n::tr("用 tolvane --help 查看用法。"));
    return 2;
}

// The composer: the window and its splash are on screen before the composer library is loaded;
// the library (ComposerLibrary) takes the window over right after its first frame, under the
// splash.
int runComposer(int argc, char *argv[], const CommandLine::Arguments &arguments, const LaunchRequest &request,
                const QString &dataFolder)
{
    // The splash's first frame is mostly font work (the fontconfig configuration, the font
    // database, the title's faces) and drawing its artwork: begun on threads of their own, as early
    // as each can be, while this one builds the window. The title, the icon and its shadow as the
    // last start drew them are kept in the cache folder, so that a start draws its first frame
    // without fonts or drawing; on a machine with few processors the font work then waits for
    // that frame instead of taking a processor from it. Threads that use Qt are joined before the
    // application object goes.
    const bool showsWindow = request.mode != LaunchRequest::Mode::Background;
    const SpareWork spareWork = showsWindow && QThread::idealThreadCount() < kProcessorsToShareTheFirstFrame
                                    ? SpareWork::WaitsUntilAllowed
                                    : SpareWork::StartsAtOnce;
    FontConfigurationLoad fontConfiguration(spareWork);
    QApplication app(argc, argv);
    std::optional<SplashArtworkPreparation> splashArtwork;
    if (showsWindow)
        splashArtwork.emplace(qApp->devicePixelRatio(), keptSplashImages(qApp->devicePixelRatio()),
                              spareWork);
    L10n::installTranslators(app);
    // Matches the installed desktop entry, which names the icon and groups windows.
    QGuiApplication::setDesktopFileName(DesktopEntry::kName);
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    // The same as the window's title, so window managers show it once, not "title — name".
    QApplication::setApplicationDisplayName(L10n::tr("Tolvane·随笔"));

    std::unique_ptr<QMainWindow> window;
    QPointer<SplashView> splash;
    if (showsWindow) {
        const SplashArtwork::TitleStyle title =
            SplashArtwork::titleStyleFor(QApplication::font(), QApplication::palette());
        // Read and written on the preparing thread.
        const QString key = title.cacheKey(qApp->devicePixelRatio());
        splashArtwork->setTitle(
            title, [key] { return CachedImage(kKeptTitleFile).load(key); },
            [key](const QImage &drawn) { CachedImage(kKeptTitleFile).store(key, drawn); });
        // Made before the window's first show, so the first frame already has the card on top.
        window = ComposerFrame::make();
        splash = new SplashView(window.get(), splashArtwork->artwork());
        QObject::connect(splash, &SplashView::finished, splash, &QObject::deleteLater);
        // Shown for the first time, it is mapped on top already.
        window->show();
        window->activateWindow();
    }

    std::unique_ptr<QObject> session;
    // False when the composer cannot be loaded.
    const auto startComposer = [&] {
        const ComposerLibrary::Loaded composer = loadComposer();
        if (!composer.entryPoints)
            return false;
        session.reset(composer.entryPoints->startComposer(
            {request, arguments.values, dataFolder, window.release(), splash.data()}));
        return true;
    };
    if (window) {
        new FirstFrameWatch(*window, [&] {
            fontConfiguration.allow();
            splashArtwork->allowSpareWork();
            if (!startComposer())
                QCoreApplication::exit(1);
        });
    } else if (!startComposer()) {
        return 1;
    }
    const int status = QApplication::exec();
    // The composer's windows and services go before the application object.
    session.reset();
    window.reset();
    return status;
}

} // namespace

int main(int argc, char *argv[])
{
    // Before Qt starts any thread: this writes the environment.
    SessionBus::disableAutolaunchWithoutBus();
    QCoreApplication::setOrganizationName(QStringLiteral("Tolvane"));
    QCoreApplication::setApplicationName(QStringLiteral("TolvaneMac"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TOLVANE_VERSION));

    // Read before any application object exists: whether this start becomes the composer (a
    // widgets application) or hands over (a plain one, fast and without a display) depends on it.
    const CommandLine::Arguments arguments = CommandLine::decode(argc, argv);
    CommandLine::Outcome outcome;
    {
        QCommandLineParser parser;
        CommandLine::configure(parser);
        LaunchProbe::addOptions(parser);
        outcome = CommandLine::interpret(parser, arguments);
    }
    if (!outcome.request)
        return answerWithoutComposer(argc, argv, arguments, outcome);
    LaunchRequest request = *outcome.request;

    const QString dataFolder = AtomicFile::storageDirectory();
    // Held until the process ends: its holder alone writes the data folder's files. A start in
    // the background gives up only after a moment: a second start that checks whether a
    // composer runs holds the lock for an instant, and the composer it starts must not take
    // that for a running one.
    InstanceLock lock(dataFolder);
    const int lockWaitMs = request.mode == LaunchRequest::Mode::Background ? kBackgroundLockWaitMs : 0;
    // `send` leaves the lock to the hand-over, which asks whoever listens first.
    const InstanceLock::Attempt taken = request.mode == LaunchRequest::Mode::Send
                                            ? InstanceLock::Attempt::HeldElsewhere
                                            : lock.acquire(lockWaitMs);
    if (taken == InstanceLock::Attempt::Acquired) {
        if (request.mode == LaunchRequest::Mode::Quit)
            return 0;
        return runComposer(argc, argv, arguments, request, dataFolder);
    }
    if (request.mode == LaunchRequest::Mode::Background) {
        // Started at login, where nobody sees an exit status: the reason goes to the journal.
        if (taken == InstanceLock::Attempt::Failed) {
            QCoreApplication app(argc, argv);
            L10n::installTranslators(app);
            CommandLine::printLine(stderr, CommandLine::lockFailure(lock));
            return 1;
        }
        return 0;
    }

    // A folder whose lock cannot be made may still have a composer that answers (one that ran
    // before the folder became read-only); the hand-over says why when none does.
    QCoreApplication app(argc, argv);
    L10n::installTranslators(app);
    const ComposerLibrary::Loaded composer = loadComposer();
    if (!composer.entryPoints)
        return 1;
    return composer.entryPoints->handOver(request, lock, dataFolder, argv);
}
