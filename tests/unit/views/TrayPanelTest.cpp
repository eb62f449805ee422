/*
 * Drives the tray panel against a real view model on a test rig and reads the result from its
 * child widgets. Tests change the model or the rig's fake phone discovery, or click a control,
 * then look widgets up by object name and compare text, colour and visibility. The start-at-login
 * tests also check the autostart entry on disk. init builds rig, model and panel in that order and
 * cleanup takes them down in reverse, because each is built on the one before.
 */
#include "views/TrayPanel.h"

#include "platform/XdgAutostart.h"
#include "services/DiscoveryDiagnosis.h"
#include "support/ComposerTestRig.h"
#include "support/ReadOnlyFolder.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

class TrayPanelTest : public QObject
{
    Q_OBJECT
private:
    // Declared in the order they are built, so the implicit destruction also runs view, model,
    // rig.
    std::unique_ptr<ComposerTestRig> m_rig;
    std::unique_ptr<ComposerViewModel> m_model;
    std::unique_ptr<TrayPanel> m_view;
    int m_openCount = 0;
    int m_quitCount = 0;

    // Finds a widget of the panel at any depth. A missing name or a wrong type ends the whole run
    // with the name in the message, so callers use the result without a null check.
    template <typename T> T *child(const QString &name) const
    {
        T *found = m_view->findChild<T *>(name);
        if (!found)
            qFatal("no child %s", qPrintable(name));
        return found;
    }

    QString label(const QString &name) const { return child<QLabel>(name)->text(); }
    // Shown to the user, not merely not hidden: the view itself is on screen.
    bool isShown(QWidget *widget) const { return widget->isVisibleTo(m_view.get()); }

    // The colour at the middle of the dot, away from its antialiased edge. For a 10x10 image that
    // is pixel (5, 5).
    QColor dotColor() const
    {
        auto *dot = m_view->findChild<QWidget *>(u"phoneDot"_s);
        const QImage image = dot->grab().toImage();
        return image.pixelColor(image.width() / 2, image.height() / 2);
    }

    // A queue entry with a new id each time, so entries are distinct even when their texts are the
    // same.
    static PendingMomentItem queued(const QString &body)
    {
        MomentTransferPayload payload;
        payload.id = QUuid::createUuid();
        payload.body = body;
        payload.createdAt = QDateTime::currentDateTimeUtc();
        return {payload, QDateTime::currentDateTimeUtc(), std::nullopt};
    }

    // On the indicator: a check box takes clicks on itself and its text only.
    static void clickBox(QCheckBox *box)
    {
        // 6 px from the left edge at half height, which lands on the indicator whatever the length
        // of the text. The centre of a stretched box could miss both.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }
    // Worked out again on each call, so it follows the environment of that moment.
    static QString autostartEntry() { return XdgAutostart::forCurrentUser().filePath(); }

private Q_SLOTS:
    // Runs once, before any panel exists. The reason for a failure is dropped here; the test that
    // needs a read-only folder gets one from makeReadOnly() and skips with it.
    void initTestCase()
    {
        QString whyNot;
        ReadOnlyFolder::prepare(&whyNot);
    }

    void init()
    {
        m_rig = std::make_unique<ComposerTestRig>();
        m_model = m_rig->makeModel();
        // Qt Test runs all test functions on one object, so the counts of the test before would
        // otherwise carry over.
        m_openCount = 0;
        m_quitCount = 0;
        // The two callbacks only count, so a click on quit does not end the test program.
        m_view = std::make_unique<TrayPanel>(
            *m_model, [this] { ++m_openCount; }, [this] { ++m_quitCount; });
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    }

    // Also runs after a failed test, so the next one starts without leftovers.
    void cleanup()
    {
        // The panel goes first, while the model it was given still exists, and the model goes
        // before its rig.
        m_view.reset();
        m_model.reset();
        m_rig.reset();
        // An entry written by one test would otherwise make the next test's box start out checked.
        QDir(XdgAutostart::forCurrentUser().directory()).removeRecursively();
    }

    void onScreen_keepsTheDiscoveryCauseUpToDate()
    {
        // Reached through the model, so the reference outlives the panel, which is deleted further
        // down.
        const DiscoveryDiagnosis &diagnosis = m_model->pairing()->discoveryDiagnosis();
        QVERIFY(diagnosis.isWatched());
        m_view->hide();
        QVERIFY(!diagnosis.isWatched());
        m_view->show();
        QVERIFY(diagnosis.isWatched());
        // Gone while shown: it no longer counts as looking.
        m_view.reset();
        QVERIFY(!diagnosis.isWatched());
    }

    // Expected summaries for drafts of each kind. The limit shown is 720. The row with markdown
    // and emoji comes to 6: two characters of the heading, the line break, the bold character, the
    // space and the family emoji; the ## and ** count for nothing.
    void summary_describesTheDraft_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("withPhoto");
        QTest::addColumn<QString>("expected");

        QTest::newRow("nothing") << QString() << false << u"当前无未发送草稿，随时记录此刻的生活感悟。"_s;
        // Spaces and line breaks alone count as no draft.
        QTest::newRow("blank text") << u" \n "_s << false << u"当前无未发送草稿，随时记录此刻的生活感悟。"_s;
        QTest::newRow("12 characters")
            << u"今天的风很温柔，适合散步"_s << false << u"草稿进行中：12 / 720 字"_s;
        QTest::newRow("12 characters and a photo")
            << u"今天的风很温柔，适合散步"_s << true << u"草稿进行中：12 / 720 字 · 已附 1 张配图"_s;
        // A photo is a draft by itself, so the summary shows 0 characters and not the empty
        // wording.
        QTest::newRow("photo only") << QString() << true << u"草稿进行中：0 / 720 字 · 已附 1 张配图"_s;
        // Counted as the reader sees it: no markers, one family emoji is one character.
        QTest::newRow("markdown and emoji")
            << u"## 标题\n**粗** 👨‍👩‍👧"_s << false << u"草稿进行中：6 / 720 字"_s;
        // The count is not capped at the limit: 800 characters read as 800 / 720.
        QTest::newRow("over the limit") << QString(800, u'字') << false << u"草稿进行中：800 / 720 字"_s;
    }

    void summary_describesTheDraft()
    {
        QFETCH(QString, text);
        QFETCH(bool, withPhoto);
        QFETCH(QString, expected);

        // Changed after the view exists: it follows the model live.
        m_model->setText(text);
        if (withPhoto) {
            QImage photo(8, 8, QImage::Format_RGB32);
            photo.fill(Qt::red);
            // Puts the image into the model directly, without going through a file or a picker.
            ComposerTestAccess::setAttachedImage(*m_model, photo);
        }

        // The accessor and the label on screen are compared separately, so a right summary that
        // never reaches the label fails too.
        QCOMPARE(m_view->statusSummary(), expected);
        QCOMPARE(label(u"statusSummary"_s), expected);
        // Discarding is offered exactly when there is something to discard, a photo without text
        // included.
        QCOMPARE(isShown(child<QPushButton>(u"discardDraftButton"_s)), m_model->draft()->hasAnyContent());
    }

    void discard_clearsTheDraftAndHidesItself()
    {
        m_model->setText(u"还没发出的话"_s);
        // Puts the draft in the store right away. Without this, the check below that the store is
        // empty could pass simply because nothing had been saved yet.
        m_model->persistDraftImmediately();
        auto *discard = child<QPushButton>(u"discardDraftButton"_s);
        QVERIFY(isShown(discard));
        QCOMPARE(discard->text(), u"清空未发送草稿"_s);

        QTest::mouseClick(discard, Qt::LeftButton);

        QCOMPARE(m_model->draft()->text(), QString());
        QCOMPARE(m_model->toast()->message(), std::optional<QString>(u"已清空当前草稿"_s));
        // The saved copy has to go as well, or the discarded text could come back when the store
        // is next read.
        QVERIFY(!m_rig->draftStore.load().has_value());
        QVERIFY(!isShown(discard));
        QCOMPARE(label(u"statusSummary"_s), u"当前无未发送草稿，随时记录此刻的生活感悟。"_s);
    }

    void phoneRow_followsTheSelectedPhone()
    {
        QCOMPARE(label(u"phoneStatus"_s), u"请打开iPhone上的「Tolvane」应用"_s);
        // Grey when no phone is there.
        const QColor offline = dotColor();
        // Saturation runs from 0 to 255, so below 40 is close to grey without fixing an exact
        // shade.
        QVERIFY2(offline.hsvSaturation() < 40, qPrintable(offline.name()));

        // A name from the network is shown as it is, never as markup.
        const DiscoveredDevice phone = ComposerTestRig::phone(u"p1"_s, u"<b>Li</b>'s iPhone"_s);
        m_rig->showPhones({phone});
        // Being found is not enough: the row reads connected only for a phone that is also
        // selected.
        m_rig->discovery.setSelectedDeviceId(phone.id);

        // The name sits between U+2068 and U+2069, a Unicode isolate, so a name written right to
        // left does not reorder the text around it.
        QCOMPARE(m_view->phoneStatusText(), u"已连接 · \u2068<b>Li</b>'s iPhone\u2069"_s);
        QCOMPARE(label(u"phoneStatus"_s), u"已连接 · \u2068<b>Li</b>'s iPhone\u2069"_s);
        // Under AutoText the label would take the <b> in the name for markup and hide it.
        QCOMPARE(child<QLabel>(u"phoneStatus"_s)->textFormat(), Qt::PlainText);
        const QColor online = dotColor();
        // Green has to lead red and blue by more than 60, which allows shades of green but no
        // grey.
        QVERIFY2(online.green() > online.red() + 60 && online.green() > online.blue() + 60,
                 qPrintable(online.name(QColor::HexArgb)));

        // Still on the network, no longer chosen: found, as the capsule says too.
        m_rig->discovery.setSelectedDeviceId(std::nullopt);
        QCOMPARE(label(u"phoneStatus"_s), u"发现 iPhone · 点击配对"_s);
        // Found but not selected gives the same dot as no phone at all; only the text differs.
        QCOMPARE(dotColor(), offline);

        m_rig->showPhones({});
        // Polled, since the row need not change within the call that removes the phone.
        QTRY_COMPARE(label(u"phoneStatus"_s), u"请打开iPhone上的「Tolvane」应用"_s);
    }

    // The name is 56 W's plus the 7 characters of " iPhone", 63 in all, the most bytes a DNS label
    // can hold. W is among the widest letters, so the line is sure to be too long.
    void phoneRow_cutsALongNameToOneLine()
    {
        // Taken before the name arrives, so the last check shows whether the long text stretched
        // the panel.
        const int width = m_view->width();
        QVERIFY(width >= TrayPanel::kWidth);
        // As long as DNS-SD lets a name be.
        const QString name = QString(56, u'W') + u" iPhone"_s;
        const DiscoveredDevice phone = ComposerTestRig::phone(u"p1"_s, name);
        m_rig->showPhones({phone});
        m_rig->discovery.setSelectedDeviceId(phone.id);

        auto *line = child<QLabel>(u"phoneStatus"_s);
        // The eliding keeps the end of the name's isolate.
        QVERIFY2(QString(line->text()).remove(QChar(0x2069)).endsWith(u'…'), qPrintable(line->text()));
        // The cut part stays readable: the tooltip holds the whole name.
        QVERIFY(line->toolTip().contains(name));
        QCOMPARE(m_view->width(), width);
    }

    void queueRow_onlyWhileMomentsWait()
    {
        auto *row = child<QWidget>(u"queueRow"_s);
        QVERIFY(!isShown(row));
        // With nothing waiting the text itself is empty, not a count of 0 in a hidden row.
        QCOMPARE(m_view->queueStatusText(), QString());

        ComposerTestAccess::setPendingQueue(*m_model, {queued(u"一"_s), queued(u"二"_s), queued(u"三"_s)});
        QVERIFY(isShown(row));
        QCOMPARE(label(u"queueStatus"_s), u"待发队列：3 条（上线自动同步）"_s);

        // Emptying the queue hides the row again, so it follows the model both ways.
        ComposerTestAccess::setPendingQueue(*m_model, {});
        QVERIFY(!isShown(row));
    }

    void buttons_openTheComposerAndQuit()
    {
        auto *open = child<QPushButton>(u"openComposerButton"_s);
        auto *quit = child<QPushButton>(u"quitButton"_s);
        QCOMPARE(open->text(), u"打开写作窗口"_s);
        QCOMPARE(quit->text(), u"退出Tolvane·随笔"_s);

        QTest::mouseClick(open, Qt::LeftButton);
        QCOMPARE(m_openCount, 1);
        // Opening must not also quit, which swapped or doubled callbacks would do.
        QCOMPARE(m_quitCount, 0);

        QTest::mouseClick(quit, Qt::LeftButton);
        QCOMPARE(m_quitCount, 1);
    }

    void preferencesButton_asksForThePreferences()
    {
        // The panel opens no window itself here: the click passes a request to the model, and the
        // signal is what others act on.
        QSignalSpy requested(m_model.get(), &ComposerViewModel::preferencesRequested);
        QTest::mouseClick(child<QPushButton>(u"preferencesButton"_s), Qt::LeftButton);
        QCOMPARE(requested.size(), 1);
    }

    void startAtLogin_checkWritesTheEntry_uncheckRemovesIt()
    {
        auto *box = child<QCheckBox>(u"startAtLoginCheckBox"_s);
        QVERIFY(isShown(box));
        QCOMPARE(box->text(), u"登录时启动"_s);
        QVERIFY(!box->isChecked());

        clickBox(box);
        QVERIFY(box->isChecked());
        // Looks at the file itself, since the box alone could be checked without anything written.
        QVERIFY(QFileInfo::exists(autostartEntry()));

        // The next launch's panel finds it checked.
        auto relaunched = m_rig->makeModel();
        // Built on a second model while the first panel is still open, so the checked state has to
        // come from the entry on disk. The empty callback is fine because nothing here clicks the
        // open button.
        TrayPanel panel(*relaunched, {});
        QVERIFY(panel.findChild<QCheckBox *>(u"startAtLoginCheckBox"_s)->isChecked());

        // Clicks the first panel's box again; its entry must be gone from disk, not just switched
        // off.
        clickBox(box);
        QVERIFY(!box->isChecked());
        QVERIFY(!QFileInfo::exists(autostartEntry()));
    }

    // No tray on this display: a start at login would not show up in one, and the box says
    // what it does instead.
    void startAtLogin_withoutTray_saysWhatTheLoginStartDoes()
    {
        // The precondition of this test: the note is expected only where no system tray is
        // available.
        QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
        auto *note = child<QLabel>(u"startAtLoginWithoutTray"_s);
        QVERIFY(isShown(note));
        QVERIFY2(note->text().contains(u"通知"_s), qPrintable(note->text()));
    }

    // Removed by the desktop's settings while the panel was closed: opening it shows that.
    void startAtLogin_readsTheEntryWhenThePanelOpens()
    {
        auto *box = child<QCheckBox>(u"startAtLoginCheckBox"_s);
        clickBox(box);
        QVERIFY(box->isChecked());
        // Hidden before the entry is removed, so the panel sees the change only when it is shown
        // again.
        m_view->hide();
        // Removing fails when there is no such file, so this also confirms that the click wrote
        // the entry.
        QVERIFY(QFile::remove(autostartEntry()));
        m_view->show();
        QVERIFY(!box->isChecked());
    }

    void startAtLogin_aReadOnlyFolderSaysWhyAndStaysUnchecked()
    {
        const QString folder = XdgAutostart::forCurrentUser().directory();
        // The folder has to exist first: write protection is put on a real folder.
        QVERIFY(QDir().mkpath(folder));
        ReadOnlyFolder readOnly(folder);
        QString whyNot;
        // Not every account or file system can be held to a read-only folder; the test is then
        // skipped with the reason.
        if (!readOnly.makeReadOnly(&whyNot))
            QSKIP(qPrintable(whyNot));
        auto *box = child<QCheckBox>(u"startAtLoginCheckBox"_s);
        auto *failure = child<QLabel>(u"startAtLoginFailure"_s);
        QVERIFY(!isShown(failure));

        clickBox(box);
        // The click itself checks the box, so the panel has to set it back when writing fails.
        QVERIFY(!box->isChecked());
        QVERIFY(!QFileInfo::exists(autostartEntry()));
        // No toast gives an empty string, which fails the next check with a readable message.
        const QString message = m_model->toast()->message().value_or(QString());
        QVERIFY2(message.startsWith(u"⚠️ 未能设为登录时启动："_s), qPrintable(message));
        // Shown here too: the composer window, where the toast is, may be closed.
        QVERIFY(isShown(failure));
        QCOMPARE(failure->text(), message);
        // The message carries text from outside the panel, so it is shown as it is and never read
        // as markup.
        QCOMPARE(failure->textFormat(), Qt::PlainText);
    }

    void startAtLogin_notOfferedWhereTheFolderCannotBeWritten()
    {
        // A file where the config folder would be: no autostart folder can exist there.
        const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
        // Lives in the rig's folder and stays an empty ordinary file.
        QFile blocker(m_rig->dir() + u"/not-a-folder"_s);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The config path lies below that file, so no folder can be created there, whatever the
        // account's permissions.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(blocker.fileName() + u"/config"_s));
        // Has to be made while the variable points at the blocked path. The variable is put back
        // before the panel is built, so the panel learns of the blocked folder from this model.
        auto model = m_rig->makeModel();
        qputenv("XDG_CONFIG_HOME", saved);
        TrayPanel panel(*model, {});
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        auto *box = panel.findChild<QCheckBox *>(u"startAtLoginCheckBox"_s);
        QVERIFY(box);
        // Asked relative to the panel, so the answer is about the box being hidden and not about
        // the window.
        QVERIFY(!box->isVisibleTo(&panel));
    }

    void title_namesTheApplication() { QCOMPARE(label(u"title"_s), u"Tolvane·随笔"_s); }

    void noPhoneFound_saysWhyAndWhatToRun_untilTheCauseGoes()
    {
        // While the search has just begun there is nothing to add to the phone row.
        QVERIFY(!isShown(child<QWidget>(u"discoveryHintRow"_s)));
        QCOMPARE(m_view->discoveryHintText(), QString());

        QTemporaryDir root;
        QVERIFY(QDir().mkpath(root.filePath(u"sbin"_s)));
        QFile program(root.filePath(u"sbin/avahi-daemon"_s));
        QVERIFY(program.open(QIODevice::WriteOnly));
        program.close();
        QVERIFY(program.setPermissions(QFile::ReadOwner | QFile::ExeOwner));
        QVERIFY(QDir().mkpath(root.filePath(u"systemd"_s)));
        // Set before any trouble is reported, so the cause is worked out from these folders and
        // not from the machine the test runs on.
        m_rig->discovery.diagnosis().setEnvironment(DnsSdEnvironment(
            DnsSdEnvironment::Paths{{root.filePath(u"sbin"_s)}, root.filePath(u"systemd"_s), {}},
            [] { return true; }));
        // The browser the discovery is using now. Reporting through it takes the same path as a
        // real browser would.
        FakeDnsSdBrowser *browser = m_rig->browsers.last();
        Q_EMIT browser->troubleChanged(DnsSdBrowser::Trouble::ResponderAbsent, QString());
        // The trouble comes first and the waiting state after it; the hint row is expected once
        // both are in.
        browser->reportState(DnsSdBrowser::State::Waiting);

        QVERIFY(isShown(child<QWidget>(u"discoveryHintRow"_s)));
        QCOMPARE(label(u"discoveryHint"_s),
                 u"avahi-daemon 已安装但没有运行，所以找不到手机。请在终端里运行："_s);
        QCOMPARE(child<QLineEdit>(u"discoveryHintCommand"_s)->text(), u"sudo systemctl start avahi-daemon"_s);
        // A new scan is not offered for a daemon that is not running; the command to start it is.
        QVERIFY(!isShown(child<QPushButton>(u"rescanButton"_s)));
        // The phone row keeps its wording.
        QCOMPARE(label(u"phoneStatus"_s), u"请打开iPhone上的「Tolvane」应用"_s);

        // A refusal offers a new scan.
        Q_EMIT browser->troubleChanged(DnsSdBrowser::Trouble::ResponderRefused, u"Access denied"_s);
        // The detail the browser gave is passed on in the hint, so the user sees the responder's
        // own words.
        QVERIFY(label(u"discoveryHint"_s).contains(u"Access denied"_s));
        auto *rescan = child<QPushButton>(u"rescanButton"_s);
        QVERIFY(isShown(rescan));
        // Counted just before the click, because the rig keeps the browsers made earlier in the
        // list too.
        const auto browsersBefore = m_rig->browsers.browsers().size();
        QTest::mouseClick(rescan, Qt::LeftButton);
        // One click starts exactly one new browser.
        QCOMPARE(m_rig->browsers.browsers().size(), browsersBefore + 1);

        // The new browser is browsing: the hint goes by itself.
        QTRY_VERIFY(!isShown(child<QWidget>(u"discoveryHintRow"_s)));
    }

    void codesKeptInMemoryOnly_isSaid()
    {
        // The rig's credential store keeps secrets by default, so the panel from init shows no
        // notice.
        QVERIFY(!isShown(child<QLabel>(u"pairingCodeKeepingNotice"_s)));
        // The panel and model from init have to go, in this order, before others take their place.
        m_view.reset();
        m_model.reset();
        // Set between the two models, so the new one finds a store that forgets its secrets from
        // the start.
        m_rig->credentials.setKeepsSecretsAcrossRuns(false);
        m_model = m_rig->makeModel();
        // Nothing clicks open or quit in this test, so the callbacks do nothing.
        m_view = std::make_unique<TrayPanel>(
            *m_model, [] {}, [] {});
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        QVERIFY(isShown(child<QLabel>(u"pairingCodeKeepingNotice"_s)));
        QCOMPARE(label(u"pairingCodeKeepingNotice"_s),
                 u"没有可用的系统密钥环（Secret Service），配对码只保存到应用退出为止。"_s);
    }
};

QTEST_MAIN(TrayPanelTest)
#include "TrayPanelTest.moc"
