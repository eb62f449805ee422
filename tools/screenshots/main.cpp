// Renders the composer window in its main states and with each of its popovers and the device
// menu open, in a light and a dark palette, as PNG files.
// Run under a display (xvfb-run -a) or with QT_QPA_PLATFORM=offscreen:
//   tolvane-screenshots [output folder, default docs/screenshots]
// With QT_SCALE_FACTOR=2 it renders at two device pixels per point and adds -2x to each name.
// The interface speaks the system's language as the application's does (LANG=en_US.UTF-8 for
// English). Chinese and the C locale write <scene>-<theme>.png with Chinese sample moments; any
// other language writes <scene>-<theme>-<language>.png with English sample moments.

#include "platform/DnsSdBrowser.h"
#include "platform/DnsSdEnvironment.h"
#include "platform/StoredSettings.h"
#include "services/DiscoveryDiagnosis.h"
#include "services/L10n.h"
#include "services/MomentSendError.h"
#include "support/ComposerTestRig.h"
#include "views/AboutDialog.h"
#include "views/AddressEntryPopover.h"
#include "views/ChipButton.h"
#include "views/ComposerCommands.h"
#include "views/ComposerView.h"
#include "views/DeviceStatusCapsule.h"
#include "views/HeaderBarView.h"
#include "views/PairingCodePopover.h"
#include "views/PendingQueuePopover.h"
#include "views/PreferencesWindow.h"
#include "views/SentHistoryPopover.h"
#include "views/ViewStyle.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QIcon>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QRadialGradient>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTextStream>

#include <functional>
#include <memory>

namespace {

// Sample moments and names in Chinese, or in English for every other interface language.
bool englishSamples = false;

// Chooses when called, not when compiled, so main() has to set englishSamples before anything asks
// for a text. Both arguments are always given; the one not wanted is ignored. fromUtf16 reads up
// to the terminating zero, which a string literal has.
QString sample(const char16_t *chinese, const char16_t *english)
{
    return QString::fromUtf16(englishSamples ? english : chinese);
}

QPalette darkPalette()
{
    QPalette pal;
    const QColor window(0x2a, 0x2a, 0x2e);
    const QColor text(0xe8, 0xe8, 0xea);
    pal.setColor(QPalette::Window, window);
    pal.setColor(QPalette::WindowText, text);
    pal.setColor(QPalette::Base, QColor(0x1f, 0x1f, 0x22));
    pal.setColor(QPalette::AlternateBase, QColor(0x33, 0x33, 0x38));
    pal.setColor(QPalette::Text, text);
    pal.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x40));
    pal.setColor(QPalette::ButtonText, text);
    pal.setColor(QPalette::Highlight, QColor(0x3d, 0x8b, 0xff));
    pal.setColor(QPalette::HighlightedText, Qt::white);
    pal.setColor(QPalette::ToolTipBase, QColor(0x3a, 0x3a, 0x40));
    pal.setColor(QPalette::ToolTipText, text);
    pal.setColor(QPalette::PlaceholderText, QColor(0x8e, 0x8e, 0x93));
    pal.setColor(QPalette::Light, QColor(0x4a, 0x4a, 0x50));
    pal.setColor(QPalette::Midlight, QColor(0x42, 0x42, 0x48));
    pal.setColor(QPalette::Mid, QColor(0x30, 0x30, 0x34));
    pal.setColor(QPalette::Dark, QColor(0x1a, 0x1a, 0x1d));
    pal.setColor(QPalette::Shadow, Qt::black);
    // Setting a colour by role alone fills the active, inactive and disabled groups together.
    // These disabled greys therefore have to come after the calls above, which would otherwise
    // overwrite them with the normal text colour.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        pal.setColor(QPalette::Disabled, role, QColor(0x7a, 0x7a, 0x80));
    return pal;
}

QPalette lightPalette()
{
    // The factory hands ownership of the style to its caller, hence the unique_ptr. The style is
    // needed just for its standard palette, which comes back by value and so stays valid after the
    // style is deleted here.
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette pal = fusion->standardPalette();
    pal.setColor(QPalette::Window, QColor(0xf6, 0xf5, 0xf4));
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Highlight, QColor(0x1c, 0x71, 0xd8));
    pal.setColor(QPalette::HighlightedText, Qt::white);
    return pal;
}

// Paints a 1200 by 900 picture in code, so the scene needs no image file. The gradient covers
// every pixel, which matters because a QImage of a given size starts with undefined content.
QImage sunsetPhoto()
{
    QImage image(1200, 900, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 900);
    sky.setColorAt(0.0, QColor(0x2d, 0x3a, 0x7a));
    sky.setColorAt(0.55, QColor(0xf2, 0x8a, 0x5c));
    sky.setColorAt(0.62, QColor(0xf7, 0xc2, 0x6b));
    // The narrow step from 0.62 to 0.63 makes the horizon: on 900 rows the colour changes from
    // yellow to blue between rows 558 and 567, which reads as an edge rather than a blend.
    sky.setColorAt(0.63, QColor(0x2a, 0x4f, 0x7a));
    sky.setColorAt(1.0, QColor(0x13, 0x27, 0x45));
    painter.fillRect(image.rect(), sky);
    QRadialGradient sun(600, 560, 120);
    sun.setColorAt(0, QColor(255, 240, 200));
    // Alpha 0 at the rim lets the sun fade into the sky already painted. With its centre at row
    // 560 and a radius of 120 it spans rows 440 to 680, so the horizon runs through it.
    sun.setColorAt(1, QColor(255, 200, 120, 0));
    painter.setBrush(sun);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(600, 560), 120, 120);
    return image;
}

// Keeps the event loop turning for at least the given time, so that timers, animations and
// repaints run; a plain sleep would freeze them. Each pass is limited to about 20 ms, so the clock
// is checked often. With 0 it returns without handling a single event.
void settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The window with its open popover painted where it lies on screen, masked to its shape.
QImage grabWithPopover(ComposerView &view, QWidget *popover)
{
    // grab() renders the view and its child widgets, not what the screen shows, so a popover in a
    // window of its own would not be in it. That is why the two are grabbed separately and put
    // together below. Without a visible popover the plain shot is the result.
    QImage shot = view.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (!popover || !popover->isVisible())
        return shot;
    // Laid out in points, drawn in the device pixels of the grabs.
    const qreal dpr = shot.devicePixelRatio();
    // Position of the popover relative to the view's top left corner. Either coordinate can be
    // negative when the popover sticks out to the left or above.
    const QPoint offset = popover->mapToGlobal(QPoint(0, 0)) - view.mapToGlobal(QPoint(0, 0));
    // Smallest rectangle holding both. For a view of 820 by 520 and a popover of 300 by 200 at
    // (600, 400) it is 900 by 600 from (0, 0). With the popover at (-20, 30) it starts at x = -20,
    // and subtracting area.topLeft() when drawing shifts everything right by 20.
    const QRect area = QRect(QPoint(0, 0), view.size()).united(QRect(offset, popover->size()));
    QImage canvas((QSizeF(area.size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    // From here the painter counts in points, so the offsets need no scaling. An area of 900 by
    // 600 points at a ratio of 2 has 1800 by 1200 pixels.
    canvas.setDevicePixelRatio(dpr);
    // A new QImage has undefined content, and where the popover reaches past the window some
    // corners are covered by neither grab. They have to be cleared to come out transparent.
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.drawImage(-area.topLeft(), shot);
    // Popovers have their shape as a mask; menus are rectangles.
    if (!popover->mask().isEmpty())
        painter.setClipRegion(popover->mask().translated(offset - area.topLeft()));
    // The pixmap and its clip are shifted by the same amount, so the mask stays aligned with the
    // popover. The clip is set after the window is drawn; set earlier, it would cut the window to
    // the popover's shape too.
    painter.drawPixmap(offset - area.topLeft(), popover->grab());
    painter.end();
    return canvas;
}

// One picture to take. main() calls `before` once the rig and the model exist but the view does
// not, and `open` once the view has been shown and has settled. Either may be left empty. The
// widget `open` returns is painted over the window.
struct Scene
{
    QString name;
    std::function<void(ComposerTestRig &, ComposerViewModel &)> before; // before the window shows
    std::function<QWidget *(ComposerView &, ComposerViewModel &)> open; // what to open, if anything
};

// Builds a queue entry created the given number of minutes ago: 40 gives now minus 2400 seconds.
// The payload and the entry carry the same time, and std::nullopt as the error makes an entry that
// has not failed.
PendingMomentItem queued(const QString &body, bool photo, bool professionalInterest,
                         std::optional<QString> error, int minutes)
{
    MomentTransferPayload payload;
    payload.id = QUuid::createUuid();
    payload.body = body;
    payload.createdAt = QDateTime::currentDateTimeUtc().addSecs(-60 * minutes);
    if (photo)
        payload.photo = PhotoPayload{QStringLiteral("AAAA"), std::nullopt, std::nullopt, std::nullopt};
    payload.isProfessionalInterest = professionalInterest;
    return PendingMomentItem{payload, payload.createdAt, std::move(error)};
}

SentMomentRecord sent(const QString &body, const QString &device, bool photo, bool professionalInterest,
                      int minutes)
{
    // The values are matched by position. The last two are both bool, so swapping them would still
    // compile and mark the wrong feature.
    return SentMomentRecord{
        QUuid::createUuid(), body, QDateTime::currentDateTimeUtc().addSecs(-60 * minutes), device, photo,
        professionalInterest};
}

// Trusts the phone before announcing it, so that it is already known when it is discovered, then
// runs events until the model reports it online. The wait ends after 3 seconds at the latest, and
// the caller is not told which of the two happened.
void connectPhone(ComposerTestRig &rig, ComposerViewModel &model, const DiscoveredDevice &phone)
{
    rig.trustedPhoneStore.trust(phone.id, phone.name, QStringLiteral("1234"));
    rig.showPhones({phone});
    QElapsedTimer timer;
    timer.start();
    while (!model.pairing()->isPhoneOnline() && timer.elapsed() < 3000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// avahi-daemon installed but not running: the device menu says which command starts it.
void stopResponder(ComposerTestRig &rig)
{
    // Static, because the environment set below keeps pointing into this folder after the function
    // returns. Every scene that calls this shares the folder, which is removed when the program
    // ends.
    static QTemporaryDir programs;
    QFile daemon(programs.filePath(QStringLiteral("avahi-daemon")));
    if (daemon.open(QIODevice::WriteOnly)) {
        daemon.close();
        // An empty file marked executable is enough to be found as a program. As it is no longer
        // writable, a later call by an ordinary user fails to open it and skips this block,
        // leaving the file as the first call made it.
        daemon.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    }
    // Replaces the lookup of the real machine, so the picture does not depend on what is installed
    // there. It is set before the trouble is signalled, so that whatever reacts to the signal
    // already finds this environment.
    rig.discovery.diagnosis().setEnvironment(DnsSdEnvironment(
        DnsSdEnvironment::Paths{{programs.path()}, programs.filePath(QStringLiteral("systemd")), {}},
        [] { return true; }));
    // The signal is emitted on the browser's behalf, as if it had found the trouble itself. last()
    // needs a non-empty list, so a browser must exist by now; main() makes the model before it
    // runs a scene's setup.
    Q_EMIT rig.browsers.last()->troubleChanged(DnsSdBrowser::Trouble::ResponderAbsent, QString());
    rig.browsers.last()->reportState(DnsSdBrowser::State::Waiting);
}

// Built anew for each theme. The lambdas run after this function has returned, so they capture the
// phones by value. Ages such as "90 minutes ago" are worked out when a scene runs, not when the
// list is built.
QList<Scene> scenes()
{
    const DiscoveredDevice phone =
        ComposerTestRig::phone(QStringLiteral("A1B2"), sample(u"小林的 iPhone", u"Lin’s iPhone"));
    const DiscoveredDevice other =
        ComposerTestRig::phone(QStringLiteral("C3D4"), QStringLiteral("iPhone 15 Pro"));
    return {
        {QStringLiteral("empty"), {}, {}},
        {QStringLiteral("writing-with-photo"),
         [phone](ComposerTestRig &rig, ComposerViewModel &model) {
             connectPhone(rig, model, phone);
             ComposerTestAccess::setSentHistory(
                 model, {sent(sample(u"晨跑五公里", u"Morning run, 5 km"), phone.name, false, false, 90)});
             model.setText(sample(u"傍晚去海边走了一圈，**风很大**，浪一层一层推上来。\n\n"
                                  u"回来的路上想到：慢一点也没关系，重要的是一直在走。",
                                  u"An evening walk along the beach. **The wind was strong**, the waves "
                                  u"rolling in one after another.\n\n"
                                  u"On the way back I thought: going slowly is fine; what matters is to "
                                  u"keep walking."));
             const QImage photo = sunsetPhoto();
             DraftPhotoMetadata metadata;
             metadata.originalFileName = sample(u"海边日落.jpg", u"beach-sunset.jpg");
             // The stated size is larger than the painted picture but has the same 4:3 shape: 4032
             // / 3024 and 1200 / 900 both give 1.333.
             metadata.pixelWidth = 4032;
             metadata.pixelHeight = 3024;
             metadata.byteCount = 2'400'000;
             metadata.captureDate = QDateTime::currentDateTime().addSecs(-3600);
             ComposerTestAccess::setAttachedImage(model, photo);
             ComposerTestAccess::setAttachedPhotoData(model, QByteArray("jpeg"));
             ComposerTestAccess::setAttachedPhotoMetadata(model, metadata);
             model.setIsProfessionalInterest(true);
             // Comes last, when the text, the photo and the mark are all in place, so the draft is
             // saved whole.
             model.persistDraftImmediately();
         },
         {}},
        {QStringLiteral("pairing-error"),
         [phone, other](ComposerTestRig &rig, ComposerViewModel &model) {
             // The trusted phone has an id that neither discovered phone has, so both phones on
             // show are strangers although the store is not empty.
             rig.trustedPhoneStore.trust(QStringLiteral("OLD1"), sample(u"旧手机", u"Old phone"),
                                         QStringLiteral("0000"));
             rig.showPhones({phone, other});
             QApplication::processEvents();
             model.setText(sample(u"今天的第一杯咖啡", u"The first coffee of the day"));
         },
         [phone](ComposerView &view, ComposerViewModel &model) -> QWidget * {
             model.requestPairDevice(phone);
             model.setPairingCode(QStringLiteral("12"));
             // Put in directly, so no pairing attempt has to be made and refused. It follows the
             // request and the code so that neither step can replace it.
             ComposerTestAccess::setPairingErrorMessage(model,
                                                        MomentSendError::invalidPairingCode().description());
             return view.headerBar()->pairingCodePopover();
         }},
        {QStringLiteral("address-entry"),
         [](ComposerTestRig &rig, ComposerViewModel &model) {
             stopResponder(rig);
             model.setText(sample(u"今天的第一杯咖啡", u"The first coffee of the day"));
         },
         [](ComposerView &view, ComposerViewModel &model) -> QWidget * {
             AddressEntryPopover *popover = view.headerBar()->deviceStatusCapsule()->addressPopover();
             // The last part exceeds 255, so this is not a valid IPv4 address. The attempt is made
             // before the popover is presented, which then opens with its outcome.
             popover->field()->setText(QStringLiteral("192.168.1.300"));
             model.connectByAddress(popover->field()->text());
             popover->setPresented(true);
             return popover;
         }},
        {QStringLiteral("device-menu"), [](ComposerTestRig &rig, ComposerViewModel &) { stopResponder(rig); },
         [](ComposerView &view, ComposerViewModel &) -> QWidget * {
             DeviceStatusCapsule *capsule = view.headerBar()->deviceStatusCapsule();
             QMenu *menu = capsule->menu();
             // popup() returns at once, whereas exec() would block until the menu closed and the
             // picture could not be taken. The menu's corner goes 2 points below the button: for a
             // button 30 high, at y = 32 in the button's coordinates.
             menu->popup(capsule->button()->mapToGlobal(QPoint(0, capsule->button()->height() + 2)));
             return menu;
         }},
        {QStringLiteral("queue"),
         [](ComposerTestRig &, ComposerViewModel &model) {
             // Newest first, with a different case in each entry: one with a photo and the
             // professional mark, one that failed with a timeout, and one plain quotation.
             ComposerTestAccess::setPendingQueue(
                 model,
                 {
                     queued(sample(u"## 周末读书\n读完了《海边的卡夫卡》，**最喜欢**的一句是关于风暴的那段。",
                                   u"## Weekend reading\nFinished Kafka on the Shore; my **favourite** "
                                   u"line is the one about the storm."),
                            true, true, std::nullopt, 5),
                     queued(sample(u"地铁上看到一个小朋友认真地给妈妈讲恐龙的名字，整节车厢都安静了",
                                   u"On the subway a little boy earnestly told his mum the names of "
                                   u"dinosaurs, and the whole carriage went quiet"),
                            false, false, MomentSendError::timeout().description(), 40),
                     queued(sample(u"> 做难而正确的事", u"> Do the hard and right thing"), false, false,
                            std::nullopt, 120),
                 });
         },
         [](ComposerView &view, ComposerViewModel &) -> QWidget * {
             view.headerBar()->setIsShowingQueuePopover(true);
             return view.headerBar()->queuePopover();
         }},
        {QStringLiteral("history"),
         [phone](ComposerTestRig &rig, ComposerViewModel &model) {
             connectPhone(rig, model, phone);
             // Newest first, at 12 minutes, 5 hours, 25 hours and 50 hours. The last two fall on
             // earlier days at whatever hour the program runs, while the second does so only when
             // it runs shortly after midnight.
             ComposerTestAccess::setSentHistory(
                 model,
                 {
                     sent(sample(u"傍晚去海边走了一圈，**风很大**"
                                 u"，浪一层一层推上来。回来的路上想到：慢一点也没关系。",
                                 u"An evening walk along the beach. **The wind was strong**, the waves "
                                 u"rolling in. On the way back I thought: going slowly is fine."),
                          phone.name, true, true, 12),
                     sent(sample(u"晨跑五公里，配速比上周快了十秒", u"Morning run, 5 km, ten seconds faster "
                                                                    u"per km than last week"),
                          phone.name, false, false, 300),
                     sent(sample(u"### 会议纪要\n下周二前交初稿",
                                 u"### Meeting notes\nFirst draft due next Tuesday"),
                          phone.name, false, true, 1500),
                     sent(sample(u"想念外婆做的桂花糕", u"Missing grandma’s osmanthus cake"), phone.name,
                          true, false, 3000),
                 });
         },
         [](ComposerView &view, ComposerViewModel &) -> QWidget * {
             view.headerBar()->setIsShowingHistoryPopover(true);
             return view.headerBar()->historyPopover();
         }},
    };
}

} // namespace

int main(int argc, char *argv[])
{
    // Has to precede everything that asks for a standard path. In test mode QStandardPaths answers
    // with separate folders, which keeps the run away from the user's own settings and data.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    L10n::installTranslators(app);
    const QString language = L10n::currentInterfaceLanguage();
    // An empty language counts as Chinese. With "ja" the samples are English and the suffix is
    // "-ja", giving names such as empty-light-ja.png.
    englishSamples = !language.isEmpty() && language != QLatin1String("zh");
    QString suffix = englishSamples ? QLatin1Char('-') + language : QString();
    // At another scale (QT_SCALE_FACTOR=2) the files say so: <scene>-<theme>[-<language>]-2x.png.
    const qreal scale = app.devicePixelRatio();
    if (!qFuzzyCompare(scale, 1.0))
        suffix += QLatin1Char('-') + QString::number(scale) + QLatin1Char('x');
    QApplication::setStyle(QStringLiteral("Fusion"));
    // As the application does: symbols come from Adwaita where the desktop names no icon theme.
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    // English texts in Debian's own sans face first: the CJK face draws quotes and apostrophes
    // full width.
    QFont font;
    // Japanese and Korean in their own forms of the CJK face.
    const QString cjkFace = language == QLatin1String("ja")   ? QStringLiteral("Noto Sans CJK JP")
                            : language == QLatin1String("ko") ? QStringLiteral("Noto Sans CJK KR")
                                                              : QStringLiteral("Noto Sans CJK SC");
    font.setFamilies(englishSamples ? QStringList{QStringLiteral("DejaVu Sans"), cjkFace}
                                    : QStringList{cjkFace});
    font.setPointSizeF(10);
    QApplication::setFont(font);

    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs/screenshots");
    // Creates missing parent folders as well and accepts a folder that exists. If it cannot be
    // created, the first save below fails and ends the run with status 1.
    QDir().mkpath(out);
    QTextStream console(stdout);

    const QList<std::pair<QString, QPalette>> themes{{QStringLiteral("light"), lightPalette()},
                                                     {QStringLiteral("dark"), darkPalette()}};
    for (const auto &[theme, palette] : themes) {
        QApplication::setPalette(palette);
        // A fresh rig, model and view for each scene keeps one scene's phones, draft or queue out
        // of the next. They are destroyed in reverse order, so the view goes before the model it
        // refers to, and the model before the rig.
        for (const Scene &scene : scenes()) {
            ComposerTestRig rig;
            auto model = rig.makeModel();
            if (scene.before)
                scene.before(rig, *model);
            // Made after the setup, so the view starts from the finished state instead of
            // animating towards it.
            ComposerView view(*model);
            view.setWindowTitle(L10n::tr("Tolvane·随笔"));
            view.resize(820, 520);
            view.move(40, 40);
            view.show();
            // The window has to be on screen, with its layout done, before a popover is opened:
            // popovers are placed from global positions of its widgets.
            settle(300);
            QWidget *popover = scene.open ? scene.open(view, *model) : nullptr;
            // Let toasts from the setup leave and animations finish.
            ComposerTestAccess::setToastMessage(*model, std::nullopt);
            settle(500);
            const QString file =
                QDir(out).filePath(scene.name + QLatin1Char('-') + theme + suffix + QStringLiteral(".png"));
            // One failed save stops the whole run, so a status of 0 means that every picture was
            // written.
            if (!grabWithPopover(view, popover).save(file)) {
                console << "could not write " << file << Qt::endl;
                return 1;
            }
            console << file << Qt::endl;
            if (popover)
                popover->hide();
        }
    }

    // The Preferences window and the Help menu's two, each as the user first sees it, in the
    // palettes the app itself applies.
    const QList<std::pair<QString, QPalette>> appThemes{{QStringLiteral("light"), ViewStyle::lightPalette()},
                                                        {QStringLiteral("dark"), ViewStyle::darkPalette()}};
    for (const auto &[theme, palette] : appThemes) {
        QApplication::setPalette(palette);
        ComposerTestRig rig;
        // Stored before the model is made, so that the addresses are already there when it starts.
        StoredSettings::manualPhones.setValue(rig.settings, R"(["192.168.1.23:8421","phone.local:8421"])");
        rig.trustedPhoneStore.trust(QStringLiteral("A1B2"), sample(u"小林的 iPhone", u"Lin’s iPhone"),
                                    QStringLiteral("1234"));
        auto model = rig.makeModel();
        ComposerCommands commands(*model);
        // These two carry just a text and a shortcut for the shortcuts list; nothing is connected
        // to them. They are declared before the windows are made and so outlive them.
        QAction closeWindow(L10n::tr("关闭窗口"));
        closeWindow.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
        QAction quit(L10n::tr("退出Tolvane·随笔"));
        quit.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
        // Functions rather than finished windows, so each is built when its turn comes and deleted
        // before the next one. Capturing by reference is enough, because the list lives no longer
        // than the objects it refers to.
        const QList<std::pair<QString, std::function<std::unique_ptr<QWidget>()>>> windows{
            {QStringLiteral("preferences"),
             [&] {
                 return std::make_unique<PreferencesWindow>(*model);
             }},
            {QStringLiteral("about"),
             [] {
                 // Fixed paths keep the folders of the machine it runs on out of the picture.
                 return std::make_unique<AboutDialog>(AboutDialog::Facts{
                     QStringLiteral(TOLVANE_VERSION), QStringLiteral("/home/lin/.local/share/TolvaneMac"),
                     QStringLiteral("/home/lin/.config/Tolvane/TolvaneMac.ini")});
             }},
            {QStringLiteral("shortcuts"),
             [&] {
                 return std::make_unique<ShortcutsDialog>(commands.shortcutGroups({&closeWindow, &quit}));
             }},
        };
        for (const auto &[name, make] : windows) {
            const std::unique_ptr<QWidget> window = make();
            window->move(40, 40);
            window->show();
            settle(300);
            // These files share the folder and the naming pattern with the scenes, so a name used
            // there would overwrite that scene's picture.
            const QString file =
                QDir(out).filePath(name + QLatin1Char('-') + theme + suffix + QStringLiteral(".png"));
            if (!window->grab().save(file)) {
                console << "could not write " << file << Qt::endl;
                return 1;
            }
            console << file << Qt::endl;
        }
    }
    return 0;
}
