/*
 * Checks the composer's menu commands from both ends. Tests trigger an action or press its keys in
 * a focused editor, then read the result from the view model, the test rig or the disk; in the
 * other direction, a changed model has to show in the enabled, checked and visible states of the
 * actions. init() builds a fresh rig, model and window for each test row, and cleanup() takes them
 * down in reverse. Slow work is held with holdAnswers or holdReplies and let go with release(), so
 * a busy state can be examined while it lasts.
 */
#include "views/ComposerCommands.h"

#include "platform/XdgAutostart.h"
#include "support/ComposerTestRig.h"
#include "support/ImageBytes.h"
#include "support/ReadOnlyFolder.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

enum class Setup { Text, Polishing, PolishedWithBlankOriginal, Sending };

// True when the model has a pastePhotoFromClipboard that can be called with a null pointer. As
// Model is a template parameter, a missing method gives false where a direct call would not
// compile.
template <typename Model> constexpr bool kHasPhotoIntake = requires(Model &model)
{
    model.pastePhotoFromClipboard(nullptr);
};

} // namespace

// Lets Setup travel through the QVariant columns of a data-driven test. The macro specialises a Qt
// template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Setup)

class ComposerCommandsTest : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<ComposerTestRig> m_rig;
    std::unique_ptr<ComposerViewModel> m_model;
    std::unique_ptr<QWidget> m_window;
    // This and m_editor are not deleted by the test: both are handed m_window when created, and
    // cleanup() clears the pointers once the window is gone.
    ComposerCommands *m_commands = nullptr;
    QPlainTextEdit *m_editor = nullptr;

    // A window holding the commands as the composer window does, with a text field in focus: the
    // shortcuts must get past a focused editor.
    void showWindow()
    {
        // Focus counts only in the active window, so activation is awaited before the editor gets
        // it. Both waits matter, as the window system may answer after these calls return.
        m_window->show();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        m_editor->setFocus();
        QTRY_VERIFY(m_editor->hasFocus());
    }

    // Keys go to the editor and not to the window, so a shortcut has to win over the editor's own
    // handling of the same keys.
    void press(const QKeySequence &sequence) { QTest::keySequence(m_editor, sequence); }

    // Leaves the draft showing a finished rewrite of a fixed text, replacing whatever text was set
    // before. The wait alone would also pass if no rewrite had started; the check of the mode
    // catches that.
    void polishOnce()
    {
        m_model->setText(u"今天的风很温柔"_s);
        m_model->toggleOrPolish();
        QTRY_VERIFY(!m_model->polishing()->isPolishing());
        QCOMPARE(m_model->draft()->selectedMode(), PolishMode::Polished);
    }

    static QString autostartEntry() { return XdgAutostart::forCurrentUser().filePath(); }

private Q_SLOTS:
    void initTestCase()
    {
        QString whyNot;
        ReadOnlyFolder::prepare(&whyNot);
    }

    void init()
    {
        m_rig = std::make_unique<ComposerTestRig>();
        m_model = m_rig->makeModel();
        m_window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(m_window.get());
        auto *bar = new QMenuBar(m_window.get());
        layout->setMenuBar(bar);
        m_editor = new QPlainTextEdit(m_window.get());
        layout->addWidget(m_editor);
        m_commands = new ComposerCommands(*m_model, m_window.get());
        m_commands->populate(bar);
        // Qt matches a shortcut through the widgets its action belongs to, so the actions go on
        // the window as well as into the menus that populate() fills.
        m_window->addActions(m_commands->actions());
        m_window->resize(400, 300);
    }

    void cleanup()
    {
        // The window goes first because its commands work on the model, and the model in turn was
        // made by the rig.
        m_window.reset();
        m_model.reset();
        m_rig.reset();
        m_commands = nullptr;
        m_editor = nullptr;
        // Removes the whole autostart folder that the environment names, entry or not, so these
        // tests must run with XDG_CONFIG_HOME leading to a folder that may be lost.
        QDir(XdgAutostart::forCurrentUser().directory()).removeRecursively();
    }

    void startAtLogin_checkWritesTheEntry_uncheckRemovesIt()
    {
        QAction *item = m_commands->startAtLoginAction();
        QVERIFY(item->isVisible());
        QVERIFY(!item->isChecked());
        item->trigger();
        QVERIFY(item->isChecked());
        QVERIFY(QFileInfo::exists(autostartEntry()));

        // The next launch's menu finds it checked.
        auto relaunched = m_rig->makeModel();
        // Built on a second model, so the check mark has to come from the entry on disk, not from
        // the first item.
        ComposerCommands commands(*relaunched);
        QVERIFY(commands.startAtLoginAction()->isChecked());

        item->trigger();
        QVERIFY(!item->isChecked());
        QVERIFY(!QFileInfo::exists(autostartEntry()));

        // Written again by another program while the menu was closed: opening it shows that.
        QVERIFY(XdgAutostart::forCurrentUser().enable(u"tolvane --background"_s));
        // Sends the signal a menu gives just before it opens, without putting a popup on the
        // screen; the item has to read the entry again on it.
        Q_EMIT m_commands->fileMenu()->aboutToShow();
        QVERIFY(item->isChecked());
    }

    void startAtLogin_aReadOnlyFolderToastsAndStaysUnchecked()
    {
        const QString folder = XdgAutostart::forCurrentUser().directory();
        QVERIFY(QDir().mkpath(folder));
        ReadOnlyFolder readOnly(folder);
        QString whyNot;
        if (!readOnly.makeReadOnly(&whyNot))
            QSKIP(qPrintable(whyNot));
        QAction *item = m_commands->startAtLoginAction();
        // trigger() flips a checkable item before its handlers run, so a failed write has to turn
        // the mark off again.
        item->trigger();
        QVERIFY(!item->isChecked());
        QVERIFY(!QFileInfo::exists(autostartEntry()));
        // With no toast the message becomes an empty string and fails the prefix check. Only the
        // prefix is compared, as the reason after the colon is the system's.
        const QString message = m_model->toast()->message().value_or(QString());
        QVERIFY2(message.startsWith(u"⚠️ 未能设为登录时启动："_s), qPrintable(message));
    }

    void startAtLogin_notOfferedWhereTheFolderCannotBeWritten()
    {
        const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
        QFile blocker(m_rig->dir() + u"/not-a-folder"_s);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The config folder would lie below a plain file, so no call can create it, whatever
        // rights the user running the test has.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(blocker.fileName() + u"/config"_s));
        auto model = m_rig->makeModel();
        // Restored as soon as the model exists. The commands are built after that, so the model
        // has to remember from its own construction that the folder was out of reach.
        qputenv("XDG_CONFIG_HOME", saved);
        ComposerCommands commands(*model);
        QMenuBar bar;
        commands.populate(&bar);
        QVERIFY(!commands.startAtLoginAction()->isVisible());
        // Apart from the new moment item, Preferences and separators, nothing in the menu may be
        // visible; that covers the global shortcut too, which this model was never told it has.
        for (const QAction *action : commands.fileMenu()->actions())
            QVERIFY(action == commands.newMomentAction() || action->isSeparator() ||
                    action == commands.preferencesAction() || !action->isVisible());
    }

    // Offered once the shell has a way; the item and Preferences change the one setting.
    void globalShortcut_itemFollowsTheSetting()
    {
        QAction *item = m_commands->globalShortcutAction();
        QVERIFY(!item->isVisible());
        m_model->setHasGlobalShortcut(true);
        QVERIFY(item->isVisible());
        QVERIFY(!item->isChecked());

        item->trigger();
        QVERIFY(m_model->preferences()->globalShortcutEnabled());
        QVERIFY(item->isChecked());
        m_model->setGlobalShortcutKeys(QKeySequence(u"Ctrl+Alt+F9"_s));
        QVERIFY(
            item->text().endsWith(u'\t' + QKeySequence(u"Ctrl+Alt+F9"_s).toString(QKeySequence::NativeText)));
        // Changed from the model's side this time, as Preferences would, without a trigger on the
        // item.
        m_model->setGlobalShortcutEnabled(false);
        QVERIFY(!item->isChecked());
    }

    void menus_holdTheCommandsWithTheirShortcuts()
    {
        QCOMPARE(m_commands->fileMenu()->title(), u"文件"_s);
        const QList<QAction *> fileItems = m_commands->fileMenu()->actions();
        // actions() lists hidden items too, so the global shortcut counts as the fifth although
        // nothing has offered it yet.
        QCOMPARE(fileItems.size(), 5);
        QCOMPARE(fileItems.at(0), m_commands->newMomentAction());
        QVERIFY(fileItems.at(1)->isSeparator());
        QCOMPARE(fileItems.at(2), m_commands->preferencesAction());
        QCOMPARE(fileItems.at(3), m_commands->startAtLoginAction());
        QCOMPARE(m_commands->preferencesAction()->text(), u"偏好设置…"_s);
        QVERIFY(m_commands->preferencesAction()->shortcuts().contains(QKeySequence(u"Ctrl+,"_s)));
        QCOMPARE(m_commands->startAtLoginAction()->text(), u"登录时启动"_s);
        QVERIFY(m_commands->startAtLoginAction()->isCheckable());
        // No tray on this display: the entry says what a start at login does instead.
        QVERIFY(m_commands->fileMenu()->toolTipsVisible());
        QVERIFY(m_commands->startAtLoginAction()->toolTip().contains(u"通知"_s));
        // The combination in the menu's shortcut column, as the desktop shows it.
        QCOMPARE(fileItems.at(4), m_commands->globalShortcutAction());
        QCOMPARE(m_commands->globalShortcutAction()->text(),
                 u"全局快捷键\t"_s + QKeySequence(u"Meta+Alt+M"_s).toString(QKeySequence::NativeText));
        QVERIFY(m_commands->globalShortcutAction()->isCheckable());
        // The keys stand only in the text, after the tab. With a real shortcut here Qt would also
        // match them inside the application.
        QVERIFY(m_commands->globalShortcutAction()->shortcut().isEmpty());
        QCOMPARE(m_commands->momentMenu()->title(), u"随笔"_s);

        // Flattens the menu into one string per item, with a dash for a separator. PortableText
        // reads the same in every language, and shortcut() gives the first key only, so sending
        // shows Ctrl+Return without its keypad twin.
        QStringList items;
        for (const QAction *action : m_commands->momentMenu()->actions())
            items.append(action->isSeparator() ? u"-"_s
                                               : action->text() + u" "_s +
                                                     action->shortcut().toString(QKeySequence::PortableText));
        QCOMPARE(items, (QStringList{u"选择配图… Ctrl+Shift+I"_s, u"从剪贴板粘贴配图 Ctrl+Shift+V"_s, u"-"_s,
                                     u"切换 原文 / AI 润色 Ctrl+Shift+P"_s, u"重新润色 Ctrl+Shift+R"_s,
                                     u"发送到Tolvane Ctrl+Return"_s}));
        QCOMPARE(m_commands->helpMenu()->title(), u"帮助"_s);
        QCOMPARE(m_commands->helpMenu()->actions().first(), m_commands->shortcutsAction());
        QCOMPARE(m_commands->helpMenu()->actions().last(), m_commands->aboutAction());
        QCOMPARE(m_commands->newMomentAction()->text(), u"清空并新建随笔"_s);
        QCOMPARE(m_commands->newMomentAction()->shortcut(), QKeySequence(u"Ctrl+N"_s));
    }

    void enabledStates_followTheModel_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("toggleEnabled");
        QTest::addColumn<bool>("repolishEnabled");
        QTest::addColumn<bool>("sendEnabled");

        QTest::newRow("empty") << Setup::Text << QString() << true << false << false;
        // U+3000 is the full-width space of Chinese text; it has to count as blank like the
        // others.
        QTest::newRow("blank lines") << Setup::Text << u"  \n\t\u3000\n"_s << true << false << false;
        QTest::newRow("one character") << Setup::Text << u"好"_s << true << true << true;
        QTest::newRow("720 characters") << Setup::Text << QString(720, u'字') << true << true << true;
        // One character over the limit stops sending but not rewriting. The bold row that follows
        // is 724 characters long as typed, four of them markers, and can still be sent.
        QTest::newRow("721 characters") << Setup::Text << QString(721, u'字') << true << true << false;
        // Markers do not count against the limit.
        QTest::newRow("720 characters in bold")
            << Setup::Text << u"**"_s + QString(720, u'字') + u"**"_s << true << true << true;
        QTest::newRow("polishing") << Setup::Polishing << u"在写"_s << false << false << false;
        // polishOnce() replaces the text given in this row. With the original blank there is
        // nothing to rewrite, so that command is off, while sending goes by the rewrite on show
        // and stays on.
        QTest::newRow("rewrite shown, original blank")
            << Setup::PolishedWithBlankOriginal << u"原文"_s << true << false << true;
        QTest::newRow("sending") << Setup::Sending << u"发出去"_s << true << true << false;
    }

    void enabledStates_followTheModel()
    {
        QFETCH(Setup, setup);
        QFETCH(QString, text);
        QFETCH(bool, toggleEnabled);
        QFETCH(bool, repolishEnabled);
        QFETCH(bool, sendEnabled);

        m_model->setText(text);
        switch (setup) {
        case Setup::Text:
            break;
        case Setup::Polishing:
            // Set before the request starts, or the answer could arrive before the busy state is
            // looked at.
            m_rig->model.holdAnswers = true;
            m_model->toggleOrPolish();
            QTRY_VERIFY(m_model->polishing()->isPolishing());
            break;
        case Setup::PolishedWithBlankOriginal:
            polishOnce();
            ComposerTestAccess::setOriginalText(*m_model, QString());
            QVERIFY(!m_model->draft()->text().isEmpty());
            break;
        case Setup::Sending: {
            // With no phone on the network the moment would go to the queue, as
            // ctrlReturn_sendsOrQueues() shows, and never be in the middle of sending. So a phone
            // is shown, selected and seen online before the send, and its reply is held.
            const DiscoveredDevice phone = ComposerTestRig::phone(u"p1"_s, u"iPhone"_s);
            m_rig->showPhones({phone});
            m_rig->discovery.setSelectedDeviceId(phone.id);
            QTRY_VERIFY(m_model->pairing()->isPhoneOnline());
            m_model->setPairingCode(u"1234"_s);
            m_rig->sender.holdReplies = true;
            m_model->handleSendTapped();
            QTRY_VERIFY(m_model->delivery()->isSending());
            break;
        }
        }

        QCOMPARE(m_commands->togglePolishAction()->isEnabled(), toggleEnabled);
        QCOMPARE(m_commands->repolishAction()->isEnabled(), repolishEnabled);
        QCOMPARE(m_commands->sendAction()->isEnabled(), sendEnabled);
        QVERIFY(m_commands->newMomentAction()->isEnabled());
        QVERIFY(m_commands->pickPhotoAction()->isEnabled());
        QVERIFY(m_commands->pastePhotoAction()->isEnabled());

        // And back once the work is over.
        m_rig->model.release();
        m_rig->sender.release();
        QTRY_VERIFY(!m_model->polishing()->isPolishing() && !m_model->delivery()->isSending());
        QCOMPARE(m_commands->togglePolishAction()->isEnabled(), true);
        // Compared with the model's own answer and not with a fixed value, as the rows end with
        // different drafts: a sent one, one still too long, one still empty.
        QCOMPARE(m_commands->sendAction()->isEnabled(), m_model->delivery()->canSend());
    }

    void ctrlN_clearsTheDraftAndItsFile()
    {
        showWindow();
        m_model->setText(u"要丢掉的草稿"_s);
        m_model->persistDraftImmediately();
        // Proves that the file was there, without which the last check of this test would say
        // nothing.
        QVERIFY(m_rig->draftStore.load().has_value());

        press(QKeySequence(u"Ctrl+N"_s));

        QCOMPARE(m_model->draft()->text(), QString());
        QVERIFY(!m_model->draft()->hasAnyContent());
        QCOMPARE(m_model->toast()->message(), std::optional<QString>(u"已清空当前草稿"_s));
        QVERIFY(!m_rig->draftStore.load().has_value());
    }

    void shortcutsList_namesEveryMenuShortcutAsTheDesktopWritesIt()
    {
        QAction quit(u"退出Tolvane·随笔"_s);
        quit.setShortcut(QKeySequence(u"Ctrl+Q"_s));
        m_model->setHasGlobalShortcut(true);
        m_model->setGlobalShortcutEnabled(true);
        ShortcutsDialog dialog(m_commands->shortcutGroups({&quit}));
        QStringList rows;
        // The tree has groups at the top and shortcuts below them, name in column 0 and keys in
        // column 1; each becomes one "name = keys" string.
        for (int g = 0; g < dialog.list()->topLevelItemCount(); ++g)
            for (int r = 0; r < dialog.list()->topLevelItem(g)->childCount(); ++r)
                rows.append(dialog.list()->topLevelItem(g)->child(r)->text(0) + u" = "_s +
                            dialog.list()->topLevelItem(g)->child(r)->text(1));
        const QString native = QKeySequence(u"Ctrl+Return"_s).toString(QKeySequence::NativeText) + u"，"_s +
                               QKeySequence(u"Ctrl+Enter"_s).toString(QKeySequence::NativeText);
        QVERIFY2(rows.contains(u"发送到Tolvane = "_s + native), qPrintable(rows.join(u'\n')));
        QVERIFY(rows.contains(u"偏好设置 = Ctrl+,"_s));
        QVERIFY(rows.contains(u"退出Tolvane·随笔 = Ctrl+Q"_s));
        QVERIFY(rows.contains(u"加粗 = Ctrl+B"_s));
        QVERIFY(rows.contains(u"全局快捷键 = "_s +
                              QKeySequence(u"Meta+Alt+M"_s).toString(QKeySequence::NativeText)));
        // An action's first key is either the last text in its row or is followed by the
        // full-width comma that parts it from a second key. An action without a shortcut passes,
        // since every string ends with the empty one.
        for (const QAction *action : m_commands->actions())
            QVERIFY2(std::ranges::any_of(
                         rows,
                         [&](const QString &row) {
                             return row.endsWith(action->shortcut().toString(QKeySequence::NativeText)) ||
                                    row.contains(action->shortcut().toString(QKeySequence::NativeText) +
                                                 u"，"_s);
                         }),
                     qPrintable(action->text()));
    }

    // Where the desktop's language writes two keys alike, the row names them once.
    void shortcutsList_namesKeysWrittenAlikeOnce()
    {
        const QKeySequence send(u"Ctrl+Return"_s);
        ShortcutsDialog dialog({{u"随笔"_s, {{u"发送到Tolvane"_s, {send, send}}}}});
        QCOMPARE(dialog.list()->topLevelItem(0)->child(0)->text(1), send.toString(QKeySequence::NativeText));
    }

    void ctrlComma_asksForThePreferences()
    {
        showWindow();
        QSignalSpy requested(m_model.get(), &ComposerViewModel::preferencesRequested);
        press(QKeySequence(u"Ctrl+,"_s));
        QCOMPARE(requested.size(), 1);
    }

    void ctrlShiftV_withTextOnlyOnTheClipboard_saysNoImage()
    {
        showWindow();
        QApplication::clipboard()->setText(u"只是一段文字"_s);

        press(QKeySequence(u"Ctrl+Shift+V"_s));

        QCOMPARE(m_model->toast()->message(), std::optional<QString>(u"剪贴板中未检测到图片"_s));
        QVERIFY(!m_model->photo()->image());
        // The editor did not paste the text either.
        QCOMPARE(m_editor->toPlainText(), QString());
    }

    void ctrlShiftV_withAnImage_attachesIt()
    {
        if (!kHasPhotoIntake<ComposerViewModel>)
            QSKIP("the view model has no photo intake yet");
        showWindow();
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        // A screenshot as another program offers it: PNG bytes.
        auto *screenshot = new QMimeData;
        screenshot->setData(u"image/png"_s, ImageBytes::encoded(image, "PNG"));
        // The clipboard takes ownership of the data, so the test does not delete it.
        QApplication::clipboard()->setMimeData(screenshot);

        press(QKeySequence(u"Ctrl+Shift+V"_s));

        QTRY_VERIFY(m_model->photo()->image().has_value());
        QCOMPARE(m_model->photo()->image()->size(), QSize(40, 30));
        QVERIFY(m_model->toast()->message().value_or(QString()).startsWith(u"已从剪贴板粘贴配图"_s));
    }

    void ctrlShiftV_refusedByTheModel_keepsItsReason()
    {
        if (!kHasPhotoIntake<ComposerViewModel>)
            QSKIP("the view model has no photo intake yet");
        showWindow();
        const DiscoveredDevice phone = ComposerTestRig::phone(u"p1"_s, u"iPhone"_s);
        m_rig->showPhones({phone});
        m_rig->discovery.setSelectedDeviceId(phone.id);
        QTRY_VERIFY(m_model->pairing()->isPhoneOnline());
        m_model->setPairingCode(u"1234"_s);
        m_rig->sender.holdReplies = true;
        m_model->setText(u"正在发"_s);
        m_model->handleSendTapped();
        QTRY_VERIFY(m_model->delivery()->isSending());
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QApplication::clipboard()->setImage(image);
        // Taken after the send has begun, so a toast from the send itself is not mistaken for the
        // answer to the paste.
        const std::optional<QString> before = m_model->toast()->message();

        press(QKeySequence(u"Ctrl+Shift+V"_s));

        // The model said why it took no photo; "no image on the clipboard" would be wrong.
        QVERIFY(m_model->toast()->message() != before);
        QVERIFY(m_model->toast()->message() != std::optional<QString>(u"剪贴板中未检测到图片"_s));
        QVERIFY(!m_model->photo()->image());
        m_rig->sender.release();
    }

    void ctrlShiftP_polishesAndTogglesBack()
    {
        showWindow();
        m_model->setText(u"今天的风很温柔"_s);

        press(QKeySequence(u"Ctrl+Shift+P"_s));
        QTRY_COMPARE(m_model->draft()->text(), u"polished text"_s);
        QCOMPARE(m_model->draft()->selectedMode(), PolishMode::Polished);
        QCOMPARE(m_rig->model.prompts.size(), 1);

        // The way back is compared without a wait, so the switch has to happen within the key
        // press.
        press(QKeySequence(u"Ctrl+Shift+P"_s));
        QCOMPARE(m_model->draft()->selectedMode(), PolishMode::Original);
        QCOMPARE(m_model->draft()->text(), u"今天的风很温柔"_s);
    }

    void ctrlShiftP_whilePolishing_doesNothing()
    {
        showWindow();
        m_rig->model.holdAnswers = true;
        m_model->setText(u"今天的风很温柔"_s);
        press(QKeySequence(u"Ctrl+Shift+P"_s));
        QTRY_VERIFY(m_model->polishing()->isPolishing());

        press(QKeySequence(u"Ctrl+Shift+P"_s));
        press(QKeySequence(u"Ctrl+Shift+R"_s));
        press(QKeySequence(u"Ctrl+Return"_s));

        m_rig->model.release();
        QTRY_VERIFY(!m_model->polishing()->isPolishing());
        // One prompt in all, from the first press: neither the second toggle nor the rewrite got
        // through. The empty queue shows the same for sending, since without a phone a send would
        // have left a moment there.
        QCOMPARE(m_rig->model.prompts.size(), 1);
        QVERIFY(m_model->delivery()->pendingQueue().isEmpty());
    }

    void ctrlShiftR_asksForANewRewrite()
    {
        showWindow();
        polishOnce();
        // Changed only after the first rewrite is in, so this text can come from nothing but a
        // second request.
        m_rig->model.answer = u"second rewrite"_s;

        press(QKeySequence(u"Ctrl+Shift+R"_s));

        QTRY_COMPARE(m_model->draft()->text(), u"second rewrite"_s);
        QCOMPARE(m_rig->model.prompts.size(), 2);
    }

    void ctrlReturn_sendsOrQueues_data()
    {
        QTest::addColumn<QKeySequence>("sequence");
        // Qt has separate codes for the main Return key and the keypad's Enter, so each needs its
        // own binding.
        QTest::newRow("Return") << QKeySequence(Qt::CTRL | Qt::Key_Return);
        QTest::newRow("keypad Enter") << QKeySequence(Qt::CTRL | Qt::Key_Enter);
    }

    void ctrlReturn_sendsOrQueues()
    {
        QFETCH(QKeySequence, sequence);
        showWindow();
        // No phone on the network: the moment waits in the queue.
        m_model->setText(u"等手机上线"_s);
        press(sequence);
        QCOMPARE(m_model->delivery()->pendingQueue().size(), 1);
        QCOMPARE(m_model->delivery()->pendingQueue().first().payload.body, u"等手机上线"_s);
        QCOMPARE(m_model->draft()->text(), QString());

        // A paired phone: it goes out.
        const DiscoveredDevice phone = ComposerTestRig::phone(u"p1"_s, u"iPhone"_s);
        m_rig->showPhones({phone});
        m_rig->discovery.setSelectedDeviceId(phone.id);
        QTRY_VERIFY(m_model->pairing()->isPhoneOnline());
        m_model->setPairingCode(u"1234"_s);
        // Drops earlier calls, and the search below looks for one body instead of counting calls,
        // so a delivery of the moment queued above does not disturb it.
        m_rig->sender.sendCalls.clear();
        m_model->setText(u"直接发出"_s);
        press(sequence);
        QTRY_VERIFY(std::any_of(m_rig->sender.sendCalls.cbegin(), m_rig->sender.sendCalls.cend(),
                                [](const auto &call) { return call.payload.body == u"直接发出"_s; }));
    }

    void ctrlReturn_withNothingToSend_isDisabled()
    {
        showWindow();
        QVERIFY(!m_commands->sendAction()->isEnabled());

        // Qt does not fire the shortcut of a disabled action, so the press has to leave toast and
        // queue as they were.
        press(QKeySequence(u"Ctrl+Return"_s));

        // The send workflow would have said "write something first".
        QCOMPARE(m_model->toast()->message(), std::nullopt);
        QVERIFY(m_model->delivery()->pendingQueue().isEmpty());
    }
};

// Widgets, focus and the clipboard need a full QApplication, which this macro creates where the
// guiless one would not.
QTEST_MAIN(ComposerCommandsTest)
#include "ComposerCommandsTest.moc"
