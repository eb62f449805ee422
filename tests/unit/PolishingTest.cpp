/*
 * Drives the polishing of a draft against a scripted model: a test fills the draft, sets how the
 * model behaves, triggers a polish action and then compares the draft, the toast and the prompts
 * the model was sent. The model, the draft store and the settings belong to a rig built anew
 * before each test function; the objects under test are built on it as locals and are gone before
 * the next rig replaces it. Requests finish through the event loop, so the tests wait on
 * isPolishing() before they look at a result.
 */
#include "support/ComposerTestRig.h"

#include <QFile>
#include <QTest>

// Polishing on its own, over the draft it rewrites; no phone is selected.
struct PolishParts
{
    // The draft asks `polishing` through the lambda, yet `polishing` is constructed after it, so
    // the draft must not call the lambda while it is being constructed. The lambda holds `this`: a
    // copy of the struct would still ask the first one.
    explicit PolishParts(ComposerTestRig &rig)
        : draft(rig.draftStore, photo, toast, [this] { return polishing.isPolishing(); })
        , polishing(draft, rig.discovery, rig.sender, rig.polisher, rig.settings, toast)
    {}
    // Members are built in this order and destroyed in reverse: the toast outlives everything that
    // shows messages on it, and `polishing` goes first, while its draft still exists.
    ComposerToast toast;
    PhotoAttachment photo{toast, [] {
                              return false;
                          }};
    ComposerDraft draft;
    Polishing polishing;
};

class PolishingTest : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<ComposerTestRig> m_rig;

private Q_SLOTS:
    void init() { m_rig = std::make_unique<ComposerTestRig>(); }

    void polish_successShowsRewriteAndSavesAtOnce()
    {
        PolishParts parts(*m_rig);
        parts.draft.setText(QStringLiteral("a few words"));
        // The answer has to be in place before selectMode(), which starts the request.
        m_rig->model.answer = QStringLiteral("A few, finer words.");
        parts.polishing.selectMode(PolishMode::Polished);
        QTRY_VERIFY(!parts.polishing.isPolishing());
        QCOMPARE(parts.draft.selectedMode(), PolishMode::Polished);
        QCOMPARE(parts.draft.text(), QStringLiteral("A few, finer words."));
        QCOMPARE(parts.draft.originalText(), QStringLiteral("a few words"));
        QCOMPARE(parts.toast.message(), std::optional<QString>(QStringLiteral("✨ 端侧 AI 润色完成")));
        // Nothing here asks for a save or waits for one, so the rewrite must already be stored
        // when polishing ends.
        QVERIFY(m_rig->draftStore.load()->draft.isUsingPolished);
        QCOMPARE(m_rig->model.prompts.size(), 1);
    }

    void switchingBack_reusesRewriteUntilSourceChanges()
    {
        PolishParts parts(*m_rig);
        parts.draft.setText(QStringLiteral("source"));
        parts.polishing.selectMode(PolishMode::Polished);
        QTRY_VERIFY(!parts.polishing.isPolishing());
        // With the polished mode selected, setText() edits the rewrite and leaves the original
        // alone. That is why "source" comes back below, and why this edited text is what the later
        // switch shows.
        parts.draft.setText(QStringLiteral("polished text, edited"));
        parts.polishing.selectMode(PolishMode::Original);
        QCOMPARE(parts.draft.text(), QStringLiteral("source"));
        // Trailing spaces and line breaks are no change of source.
        parts.draft.setText(QStringLiteral("source  \n"));
        parts.polishing.selectMode(PolishMode::Polished);
        // A reused rewrite is shown within the call. No request starts, so there is nothing to
        // wait for and the prompt count stays at 1.
        QVERIFY(!parts.polishing.isPolishing());
        QCOMPARE(parts.draft.text(), QStringLiteral("polished text, edited"));
        QCOMPARE(m_rig->model.prompts.size(), 1);

        parts.polishing.selectMode(PolishMode::Original);
        // This differs from "source" by more than trailing white space, so the stored rewrite no
        // longer fits and a second prompt goes out.
        parts.draft.setText(QStringLiteral("source plus"));
        parts.polishing.selectMode(PolishMode::Polished);
        QTRY_VERIFY(!parts.polishing.isPolishing());
        QCOMPARE(m_rig->model.prompts.size(), 2);
    }

    void repolish_asksAgainForSameSource()
    {
        PolishParts parts(*m_rig);
        parts.draft.setText(QStringLiteral("source"));
        parts.polishing.selectMode(PolishMode::Polished);
        QTRY_VERIFY(!parts.polishing.isPolishing());
        // selectMode() would reuse the rewrite of an unchanged source; repolish() goes past it,
        // hence two prompts for one text.
        parts.polishing.repolish();
        QTRY_VERIFY(!parts.polishing.isPolishing());
        QCOMPARE(m_rig->model.prompts.size(), 2);
    }

    void blankOriginal_toastsAndKeepsMode()
    {
        PolishParts parts(*m_rig);
        parts.draft.setText(QStringLiteral("  \n"));
        // Two spaces and a line break count as blank. The refusal comes within the call, before
        // the model is asked, so the checks need no wait.
        parts.polishing.toggleOrPolish();
        QCOMPARE(parts.toast.message(), std::optional<QString>(QStringLiteral("请先输入生活感悟内容")));
        QCOMPARE(parts.draft.selectedMode(), PolishMode::Original);
        QVERIFY(m_rig->model.prompts.isEmpty());
    }

    void unavailableModel_returnsToOriginalWithMessage()
    {
        m_rig->model.available = std::unexpected(LanguageModelUnavailableReason::NoServer);
        PolishParts parts(*m_rig);
        parts.draft.setText(QStringLiteral("source"));
        parts.polishing.selectMode(PolishMode::Polished);
        QTRY_VERIFY(!parts.polishing.isPolishing());
        // A failed request takes back the choice of mode, so the draft is not left in the polished
        // mode without a rewrite to show.
        QCOMPARE(parts.draft.selectedMode(), PolishMode::Original);
        QCOMPARE(parts.draft.text(), QStringLiteral("source"));
        QCOMPARE(parts.toast.message(),
                 std::optional<QString>(
                     QStringLiteral("⚠️ ") +
                     MomentPolisher::unavailableMessage(LanguageModelUnavailableReason::NoServer)));
        QVERIFY(!parts.draft.polishedText());
    }

    void typingWhilePolishing_isRefused()
    {
        PolishParts parts(*m_rig);
        parts.draft.setText(QStringLiteral("source"));
        // Holds the request open until release(), so the state between the question and the answer
        // can be checked without racing the model.
        m_rig->model.holdAnswers = true;
        parts.polishing.selectMode(PolishMode::Polished);
        QVERIFY(parts.polishing.isPolishing());
        QVERIFY(parts.draft.isEditingLocked());
        parts.draft.setText(QStringLiteral("source typed on"));
        // The refused text is dropped, not kept for later: it reaches neither the original nor the
        // rewrite, and the original is still "source" after the answer arrives.
        QCOMPARE(parts.draft.text(), QStringLiteral("source"));
        QVERIFY(!parts.draft.polishedText());
        m_rig->model.release();
        QTRY_VERIFY(!parts.polishing.isPolishing());
        QCOMPARE(parts.draft.originalText(), QStringLiteral("source"));
        QCOMPARE(parts.draft.text(), m_rig->model.answer.value());
    }

    void resetWhilePolishing_dropsTheOutcome()
    {
        PolishParts parts(*m_rig);
        parts.draft.setText(QStringLiteral("source"));
        m_rig->model.holdAnswers = true;
        parts.polishing.selectMode(PolishMode::Polished);
        QVERIFY(parts.polishing.isPolishing());
        parts.draft.resetSilently();
        // Only the draft was told to reset, so the end of polishing has to follow from that, at
        // once and without the event loop.
        QVERIFY(!parts.polishing.isPolishing());
        m_rig->model.release();
        // There is no event to wait for when nothing should happen. The fixed wait runs the event
        // loop so that the released answer gets its chance to do harm.
        QTest::qWait(50);
        QCOMPARE(parts.draft.selectedMode(), PolishMode::Original);
        QVERIFY(parts.draft.text().isEmpty());
        QVERIFY(!parts.draft.polishedText());
    }

    void cancelWhilePolishing_unlocksAtOnceAndAppliesNothing_data()
    {
        QTest::addColumn<bool>("byChoosingOriginal");
        QTest::newRow("cancel") << false;
        QTest::newRow("choosing the original") << true;
    }
    void cancelWhilePolishing_unlocksAtOnceAndAppliesNothing()
    {
        QFETCH(bool, byChoosingOriginal);
        PolishParts parts(*m_rig);
        parts.draft.setText(QStringLiteral("source"));
        m_rig->model.holdAnswers = true;
        parts.polishing.selectMode(PolishMode::Polished);
        QVERIFY(parts.polishing.isPolishing());
        // Starting to polish may already have shown a toast, so the later check compares with this
        // one instead of expecting none.
        const std::optional<QString> toastBefore = parts.toast.message();

        if (byChoosingOriginal)
            parts.polishing.selectMode(PolishMode::Original);
        else
            parts.polishing.cancelPolish();
        QVERIFY(!parts.polishing.isPolishing());
        QVERIFY(!parts.draft.isEditingLocked());
        // Either way of cancelling also tells the model to stop, and does so exactly once.
        QCOMPARE(m_rig->model.stopsSeen, 1);
        QCOMPARE(parts.draft.selectedMode(), PolishMode::Original);
        QCOMPARE(parts.draft.text(), QStringLiteral("source"));

        // A late answer changes nothing and says nothing.
        m_rig->model.release();
        QTest::qWait(50);
        QCOMPARE(parts.draft.text(), QStringLiteral("source"));
        QVERIFY(!parts.draft.polishedText());
        QCOMPARE(parts.toast.message(), toastBefore);

        // Lets the next request be answered by itself. It shows that a cancelled request does not
        // block a new one.
        m_rig->model.holdAnswers = false;
        parts.polishing.selectMode(PolishMode::Polished);
        QTRY_VERIFY(!parts.polishing.isPolishing());
        QCOMPARE(parts.draft.text(), m_rig->model.answer.value());
    }

    void polishConfigDescription_readsLevelAndStyle()
    {
        PolishParts parts(*m_rig);
        // The description follows the system language; in the tests' C locale that is Chinese.
        QCOMPARE(parts.polishing.polishConfigDescription(), QStringLiteral("中等润色 · 默认"));
    }

    void polishSettingsSummary_saysTheStyleComesFromThePhone()
    {
        PolishParts parts(*m_rig);
        QCOMPARE(parts.polishing.polishSettingsSummary(),
                 QStringLiteral("风格来自你的手机：默认；润色程度：中等润色"));
    }

    // The toast is gone in seconds; the reason stays until the user acts again.
    void failure_keepsItsMessageUntilTheNextPolishAction_data()
    {
        QTest::addColumn<QString>("nextAction");
        QTest::newRow("switch to polished") << QStringLiteral("polished");
        QTest::newRow("switch to original") << QStringLiteral("original");
        QTest::newRow("repolish") << QStringLiteral("repolish");
        QTest::newRow("reset") << QStringLiteral("reset");
        QTest::newRow("dismiss") << QStringLiteral("dismiss");
    }
    void failure_keepsItsMessageUntilTheNextPolishAction()
    {
        QFETCH(QString, nextAction);
        LanguageModelUnavailable why(LanguageModelUnavailableReason::NoServer);
        why.addresses = QStringList{QStringLiteral("http://127.0.0.1:8080/v1")};
        m_rig->model.available = std::unexpected(why);
        PolishParts parts(*m_rig);
        parts.draft.setText(QStringLiteral("source"));
        parts.polishing.selectMode(PolishMode::Polished);
        QTRY_VERIFY(!parts.polishing.isPolishing());
        const QString message = MomentPolisher::unavailableMessage(why);
        // The expected text comes from unavailableMessage() itself, so comparing with it would not
        // reveal a lost address; this check does.
        QVERIFY(message.contains(QStringLiteral("http://127.0.0.1:8080/v1")));
        QCOMPARE(parts.polishing.polishError(), message);
        // Twice the toast's own duration leaves room for a slow machine while the toast runs out
        // by itself.
        QTRY_VERIFY_WITH_TIMEOUT(!parts.toast.message(), ComposerToast::kDurationMs * 2);
        QCOMPARE(parts.polishing.polishError(), message);

        // With the model available again, the actions that start a new request cannot bring a
        // fresh error of their own.
        m_rig->model.available = {};
        if (nextAction == QStringLiteral("polished"))
            parts.polishing.selectMode(PolishMode::Polished);
        else if (nextAction == QStringLiteral("original"))
            parts.polishing.selectMode(PolishMode::Original);
        else if (nextAction == QStringLiteral("repolish"))
            parts.polishing.repolish();
        else if (nextAction == QStringLiteral("reset"))
            parts.draft.resetSilently();
        else
            parts.polishing.dismissPolishError();
        // Checked before any waiting: the action itself clears the message, not the success of the
        // request it may start. The check after the wait shows that it stays cleared.
        QVERIFY(parts.polishing.polishError().isEmpty());
        QTRY_VERIFY(!parts.polishing.isPolishing());
        QVERIFY(parts.polishing.polishError().isEmpty());
    }
};

QTEST_MAIN(PolishingTest)
#include "PolishingTest.moc"
