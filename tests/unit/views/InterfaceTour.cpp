/*
 * Switches the running process to a chosen interface language, and walks the composer's windows
 * through two staged scenes, handing each shown widget to a callback. The two are separate: the
 * tests install a language first, then start the tour. Each scene builds a rig and a model, puts
 * the model into a state directly through test access, and only then shows the views. Widgets that
 * stay closed by default are collected from the live widget tree, then opened, settled, visited
 * and closed in turn. The translators installed last are remembered between calls, so that a later
 * call can take them out.
 */
#include "InterfaceTour.h"

#include "platform/DnsSdBrowser.h"
#include "platform/DnsSdEnvironment.h"
#include "services/DiscoveryDiagnosis.h"
#include "services/MomentSendError.h"
#include "support/ComposerTestRig.h"
#include "views/AboutDialog.h"
#include "views/ComposerCommands.h"
#include "views/ComposerView.h"
#include "views/DeviceStatusCapsule.h"
#include "views/HeaderBarView.h"
#include "views/PhotoPreviewDialog.h"
#include "views/PopoverPanel.h"
#include "views/PreferencesWindow.h"
#include "views/ShortcutsDialog.h"
#include "views/TrayPanel.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Guarded pointers: an entry turns null if its translator is destroyed elsewhere, so the next
// installation skips it and does not delete it twice.
QList<QPointer<QTranslator>> installedTranslators;

const QString kPhoneName = u"Lin’s iPhone"_s;
const QString kOtherPhoneName = u"iPhone 15 Pro"_s;
const QString kMomentText =
    u"An evening walk along the beach. **The wind was strong**, the waves rolling in."_s;
const QString kQueuedText = u"Morning run, 5 km, ten seconds faster per km than last week"_s;
const QString kPhotoName = u"beach-sunset.jpg"_s;

// A queue entry written ten minutes ago (600 s). The payload's creation time is used for the
// entry's own time too, so the two agree. An empty `error` makes an entry without a failure.
PendingMomentItem queued(const QString &body, std::optional<QString> error)
{
    MomentTransferPayload payload;
    payload.id = QUuid::createUuid();
    payload.body = body;
    payload.createdAt = QDateTime::currentDateTimeUtc().addSecs(-600);
    return PendingMomentItem{payload, payload.createdAt, std::move(error)};
}

SentMomentRecord sent(const QString &body, bool photo)
{
    return SentMomentRecord{QUuid::createUuid(), body,  QDateTime::currentDateTimeUtc().addSecs(-3600),
                            kPhoneName,          photo, true};
}

// Exposure comes first, then one round of pending events, so that work queued by showing the
// widget is done before the callback reads it.
void settle(QWidget *widget)
{
    QVERIFY(QTest::qWaitForWindowExposed(widget));
    QCoreApplication::processEvents();
}

// Menus use popup() and dialogs show(), not exec(), which would block the tour in an event loop of
// its own. A menu appears 20 points right of and below the view's top left corner.
void open(QWidget *widget, QWidget &view)
{
    if (auto *popover = qobject_cast<PopoverPanel *>(widget))
        popover->setPresented(true);
    else if (auto *menu = qobject_cast<QMenu *>(widget))
        menu->popup(view.mapToGlobal(QPoint(20, 20)));
    else
        widget->show();
}

// Hiding leaves the object alive, while QWidget::close() could delete a dialog marked to be
// deleted on close.
void close(QWidget *widget)
{
    if (auto *popover = qobject_cast<PopoverPanel *>(widget))
        popover->setPresented(false);
    else
        widget->hide();
}

bool opensOnItsOwn(const QWidget *widget)
{
    // Qt's own file chooser is Qt's to lay out.
    if (qobject_cast<const QFileDialog *>(widget))
        return false;
    // QFileDialog is itself a QDialog, so it has to be turned away before this test.
    return qobject_cast<const PopoverPanel *>(widget) || qobject_cast<const QDialog *>(widget) ||
           qobject_cast<const QMenu *>(widget);
}

// Every popover, dialog and menu below the view, and every other one made meanwhile (a dialog of
// the application's own), each opened on its own.
void visitOpenables(QWidget &view, const QString &scene, const InterfaceTour::Visit &visit)
{
    // Collected in full before the first one is opened, since opening a widget may add others to
    // the tree.
    QList<QWidget *> openables;
    for (QWidget *widget : view.findChildren<QWidget *>()) {
        if (opensOnItsOwn(widget))
            openables << widget;
    }
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        // A dialog or menu with a parent is a top-level widget and also a child of the view, hence
        // the check for duplicates. Those already visible are left alone.
        if (opensOnItsOwn(widget) && !widget->isVisible() && !openables.contains(widget))
            openables << widget;
    }
    for (QWidget *widget : std::as_const(openables)) {
        open(widget, view);
        settle(widget);
        visit(widget, scene + u" / "_s + widget->objectName());
        close(widget);
    }
}

} // namespace

bool installInterfaceLanguage(const QString &language)
{
    for (const QPointer<QTranslator> &translator : std::as_const(installedTranslators)) {
        if (translator) {
            QCoreApplication::removeTranslator(translator);
            delete translator.data();
        }
    }
    installedTranslators.clear();
    // This takes effect even if loading our table fails below: the old translators are gone by
    // then and the default locale has changed.
    QLocale::setDefault(QLocale(language == u"zh"_s ? u"zh_CN"_s : language));
    if (language != u"zh"_s) {
        auto *own = new QTranslator;
        if (!own->load(u":/i18n/tolvane_"_s + language)) {
            delete own;
            return false;
        }
        QCoreApplication::installTranslator(own);
        installedTranslators.append(own);
    }
    auto *qt = new QTranslator;
    // For example "ja" gives qtbase_ja, while "zh" gives qtbase_zh_CN.
    const QString qtName = u"qtbase_"_s + (language == u"zh"_s ? u"zh_CN"_s : language);
    if (qt->load(qtName, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // Qt searches translators from the last installed to the first, so its own table is asked
        // before ours.
        QCoreApplication::installTranslator(qt);
        installedTranslators.append(qt);
    } else {
        // A missing Qt table is no failure: the function still returns true.
        delete qt;
    }
    return true;
}

QStringList InterfaceTour::userTexts()
{
    // The language test strips these strings from what a widget shows before it looks for Chinese.
    // A new user text used in the scenes belongs in this list too.
    return {kPhoneName, kOtherPhoneName, kMomentText, kQueuedText, kPhotoName};
}

// Each scene has a block of its own, so its windows are destroyed before the next begins.
// Otherwise visitOpenables, which also looks through the application's top-level widgets, could
// pick up leftovers.
void InterfaceTour::run(const Visit &visit)
{
    const DiscoveredDevice phone = ComposerTestRig::phone(u"A1B2"_s, kPhoneName);
    const DiscoveredDevice other = ComposerTestRig::phone(u"C3D4"_s, kOtherPhoneName);

    // A phone connected, another one to pair with, a queue, a history and a photo.
    {
        ComposerTestRig rig;
        // Only the first phone is trusted; the other stays unpaired for the pairing request
        // further down.
        rig.trustedPhoneStore.trust(phone.id, phone.name, u"1234"_s);
        auto model = rig.makeModel();
        rig.showPhones({phone, other});
        QTRY_VERIFY(model->pairing()->isPhoneOnline());
        model->setText(kMomentText);
        // One entry has failed with a timeout and one has no error, so both looks of a queue row
        // are shown.
        ComposerTestAccess::setPendingQueue(
            *model, {queued(kQueuedText, MomentSendError::timeout().description()), queued(kMomentText, {})});
        ComposerTestAccess::setSentHistory(*model, {sent(kMomentText, true), sent(kQueuedText, false)});
        // A small plain picture stands in for the photo. The size, byte count and date come from
        // the metadata set by hand, 4032 × 3024, which has the same 4:3 shape as 400 × 300.
        QImage photo(400, 300, QImage::Format_RGB32);
        photo.fill(QColor(0x2d, 0x3a, 0x7a));
        DraftPhotoMetadata metadata;
        metadata.originalFileName = kPhotoName;
        metadata.pixelWidth = 4032;
        metadata.pixelHeight = 3024;
        metadata.byteCount = 2'400'000;
        metadata.captureDate = QDateTime::currentDateTime().addSecs(-3600);
        ComposerTestAccess::setAttachedImage(*model, photo);
        ComposerTestAccess::setAttachedPhotoData(*model, QByteArray("jpeg"));
        ComposerTestAccess::setAttachedPhotoMetadata(*model, metadata);
        model->setIsProfessionalInterest(true);

        ComposerView view(*model);
        view.resize(ComposerView::kMinimumSize);
        // The host window's menus.
        QMenuBar menuBar(&view);
        ComposerCommands commands(*model);
        commands.populate(&menuBar);
        view.show();
        settle(&view);
        visit(&view, u"composer"_s);

        // Made on first use: asked for here, so that they are among the view's popovers.
        view.headerBar()->queuePopover();
        view.headerBar()->historyPopover();
        view.headerBar()->pairingCodePopover();
        view.headerBar()->deviceStatusCapsule()->addressPopover();
        view.photoPreviewDialog();
        // Pairing is left halfway, with two digits entered and an error set, and the address below
        // is one that cannot be valid. The popovers are visited after this, so they show these
        // states.
        model->requestPairDevice(other);
        model->setPairingCode(u"12"_s);
        ComposerTestAccess::setPairingErrorMessage(*model,
                                                   MomentSendError::invalidPairingCode().description());
        model->connectByAddress(u"not an address!"_s);
        visitOpenables(view, u"composer"_s, visit);

        TrayPanel tray(
            *model, [] {}, [] {});
        tray.show();
        settle(&tray);
        visit(&tray, u"tray panel"_s);

        // The windows the shell opens from the menus and the tray panel.
        PreferencesWindow preferences(*model);
        preferences.show();
        settle(&preferences);
        visit(&preferences, u"preferences"_s);
        AboutDialog about({u"0.1.0"_s, u"/home/lin/.local/share/TolvaneMac"_s,
                           u"/home/lin/.config/Tolvane/TolvaneMac.ini"_s});
        about.show();
        settle(&about);
        visit(&about, u"about"_s);
        ShortcutsDialog shortcuts(commands.shortcutGroups({}));
        shortcuts.show();
        settle(&shortcuts);
        visit(&shortcuts, u"keyboard shortcuts"_s);
    }

    // Nothing found: avahi-daemon is installed but not running, and the menu says what to run.
    {
        ComposerTestRig rig;
        auto model = rig.makeModel();
        QTemporaryDir programs;
        // An empty file with the execute bit is enough to be found as the program in the temporary
        // directory. The "no-systemd" path is never created.
        QFile daemon(programs.filePath(u"avahi-daemon"_s));
        QVERIFY(daemon.open(QIODevice::WriteOnly));
        daemon.setPermissions(daemon.permissions() | QFileDevice::ExeOwner);
        daemon.close();
        rig.discovery.diagnosis().setEnvironment(DnsSdEnvironment(
            DnsSdEnvironment::Paths{{programs.path()}, programs.filePath(u"no-systemd"_s), {}},
            [] { return true; }));
        // The signal is emitted on the rig's latest browser by hand, so no real responder is
        // involved. The replaced environment is in place before it.
        Q_EMIT rig.browsers.last()->troubleChanged(DnsSdBrowser::Trouble::ResponderAbsent, QString());
        rig.browsers.last()->reportState(DnsSdBrowser::State::Waiting);

        ComposerView view(*model);
        view.resize(ComposerView::kMinimumSize);
        view.show();
        settle(&view);
        visit(&view, u"nothing found"_s);
        // Visited again because the menus and popovers may read differently with no phone around.
        visitOpenables(view, u"nothing found"_s, visit);

        TrayPanel tray(
            *model, [] {}, [] {});
        tray.show();
        settle(&tray);
        visit(&tray, u"nothing found / tray panel"_s);
    }
}
