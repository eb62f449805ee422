/*
 * Covers the switch between the user's words and their rewrite: choosing the polished mode sends
 * the original to a language model, locks editing while it works, then puts the answer into the
 * draft. In these tests model is the composer's view model, while m_rig->model is the language
 * model the test controls. That one records its prompts, so their count tells a new request from a
 * reused rewrite. With holdAnswers set, a request stays open until release(), which makes the
 * state in between observable.
 */
#include "support/ComposerTestRig.h"

#include <QFile>
#include <QTest>

class ComposerPolishWorkflowTest : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<ComposerTestRig> m_rig;

private Q_SLOTS:
    void init() { m_rig = std::make_unique<ComposerTestRig>(); }

    void polish_successShowsRewriteAndSavesAtOnce()
    {
        auto model = m_rig->makeModel();
        model->setText(QStringLiteral("a few words"));
        // Set before the mode is chosen, since choosing it is what sends the request.
        m_rig->model.answer = QStringLiteral("A few, finer words.");
        model->selectMode(PolishMode::Polished);
        QTRY_VERIFY(!model->polishing()->isPolishing());
        QCOMPARE(model->draft()->selectedMode(), PolishMode::Polished);
        QCOMPARE(model->draft()->text(), QStringLiteral("A few, finer words."));
        QCOMPARE(model->draft()->originalText(), QStringLiteral("a few words"));
        QCOMPARE(model->toast()->message(), std::optional<QString>(QStringLiteral("✨ 端侧 AI 润色完成")));
        // Checked as soon as polishing ends: the outcome is stored with its mode, so a restart
        // would come back to the rewrite.
        QVERIFY(m_rig->draftStore.load()->draft.isUsingPolished);
        QCOMPARE(m_rig->model.prompts.size(), 1);
    }

    void switchingBack_reusesRewriteUntilSourceChanges()
    {
        auto model = m_rig->makeModel();
        model->setText(QStringLiteral("source"));
        model->selectMode(PolishMode::Polished);
        QTRY_VERIFY(!model->polishing()->isPolishing());
        // In polished mode this edits the rewrite, not the source, so the source still matches and
        // the edit has to survive the switch back and forth.
        model->setText(QStringLiteral("polished text, edited"));
        model->selectMode(PolishMode::Original);
        QCOMPARE(model->draft()->text(), QStringLiteral("source"));
        // Trailing spaces and line breaks are no change of source.
        model->setText(QStringLiteral("source  \n"));
        model->selectMode(PolishMode::Polished);
        // Checked without running the event loop, so no request may even have begun; the rewrite
        // shown is the edited one and the count stays at 1.
        QVERIFY(!model->polishing()->isPolishing());
        QCOMPARE(model->draft()->text(), QStringLiteral("polished text, edited"));
        QCOMPARE(m_rig->model.prompts.size(), 1);

        model->selectMode(PolishMode::Original);
        model->setText(QStringLiteral("source plus"));
        model->selectMode(PolishMode::Polished);
        QTRY_VERIFY(!model->polishing()->isPolishing());
        // The added word is a real change of source, so the old rewrite is dropped and a second
        // request goes out.
        QCOMPARE(m_rig->model.prompts.size(), 2);
    }

    void repolish_asksAgainForSameSource()
    {
        auto model = m_rig->makeModel();
        model->setText(QStringLiteral("source"));
        model->selectMode(PolishMode::Polished);
        QTRY_VERIFY(!model->polishing()->isPolishing());
        // Asks again although the source is unchanged, where choosing the mode would reuse the
        // rewrite; the prompts go from 1 to 2.
        model->repolish();
        QTRY_VERIFY(!model->polishing()->isPolishing());
        QCOMPARE(m_rig->model.prompts.size(), 2);
    }

    void blankOriginal_toastsAndKeepsMode()
    {
        auto model = m_rig->makeModel();
        model->setText(QStringLiteral("  \n"));
        model->toggleOrPolish();
        QCOMPARE(model->toast()->message(), std::optional<QString>(QStringLiteral("请先输入生活感悟内容")));
        QCOMPARE(model->draft()->selectedMode(), PolishMode::Original);
        // White space alone counts as no text, so the request is stopped before it reaches the
        // language model.
        QVERIFY(m_rig->model.prompts.isEmpty());
    }

    void unavailableModel_returnsToOriginalWithMessage()
    {
        m_rig->model.available = std::unexpected(LanguageModelUnavailableReason::NoServer);
        auto model = m_rig->makeModel();
        model->setText(QStringLiteral("source"));
        model->selectMode(PolishMode::Polished);
        QTRY_VERIFY(!model->polishing()->isPolishing());
        QCOMPARE(model->draft()->selectedMode(), PolishMode::Original);
        QCOMPARE(model->draft()->text(), QStringLiteral("source"));
        // Builds the expected text from the function that words the reason, so rewording it does
        // not break the test; only the warning sign in front is fixed here.
        QCOMPARE(model->toast()->message(),
                 std::optional<QString>(QStringLiteral("⚠️ ") +
                                        MacMomentPolisher::unavailableMessage(LanguageModelUnavailableReason::NoServer)));
        // No rewrite may be left behind, not even an empty one, after a request that failed.
        QVERIFY(!model->draft()->polishedText());
    }

    void typingWhilePolishing_isRefused()
    {
        auto model = m_rig->makeModel();
        model->setText(QStringLiteral("source"));
        m_rig->model.holdAnswers = true;
        model->selectMode(PolishMode::Polished);
        QVERIFY(model->polishing()->isPolishing());
        QVERIFY(model->draft()->isEditingLocked());
        // Ignored while editing is locked. Were it let in, the answer would belong to a source
        // that is no longer there.
        model->setText(QStringLiteral("source typed on"));
        QCOMPARE(model->draft()->text(), QStringLiteral("source"));
        QVERIFY(!model->draft()->polishedText());
        m_rig->model.release();
        QTRY_VERIFY(!model->polishing()->isPolishing());
        QCOMPARE(model->draft()->originalText(), QStringLiteral("source"));
        QCOMPARE(model->draft()->text(), m_rig->model.answer.value());
    }

    void resetWhilePolishing_dropsTheOutcome()
    {
        auto model = m_rig->makeModel();
        model->setText(QStringLiteral("source"));
        m_rig->model.holdAnswers = true;
        model->selectMode(PolishMode::Polished);
        QVERIFY(model->polishing()->isPolishing());
        model->clearDraft();
        // Polishing ends with the clearing itself, while the language model still holds its
        // answer.
        QVERIFY(!model->polishing()->isPolishing());
        m_rig->model.release();
        QTest::qWait(50);
        QCOMPARE(model->draft()->selectedMode(), PolishMode::Original);
        QVERIFY(model->draft()->text().isEmpty());
        QVERIFY(!model->draft()->polishedText());
        // The toast is still the one from clearing, so the late answer did not announce a finished
        // polish over it.
        QCOMPARE(model->toast()->message(), std::optional<QString>(QStringLiteral("已清空当前草稿")));
    }

    void cancelWhilePolishing_unlocksAtOnceAndAppliesNothing_data()
    {
        // Both ways out of a running polish must behave alike, so one body runs for each.
        QTest::addColumn<bool>("byChoosingOriginal");
        QTest::newRow("cancel") << false;
        QTest::newRow("choosing the original") << true;
    }
    void cancelWhilePolishing_unlocksAtOnceAndAppliesNothing()
    {
        QFETCH(bool, byChoosingOriginal);
        auto model = m_rig->makeModel();
        model->setText(QStringLiteral("source"));
        m_rig->model.holdAnswers = true;
        model->selectMode(PolishMode::Polished);
        QVERIFY(model->polishing()->isPolishing());
        // Taken while polishing, to show later that neither cancelling nor the late answer changed
        // the toast.
        const std::optional<QString> toastBefore = model->toast()->message();

        if (byChoosingOriginal)
            model->selectMode(PolishMode::Original);
        else
            model->cancelPolish();
        QVERIFY(!model->polishing()->isPolishing());
        QVERIFY(!model->draft()->isEditingLocked());
        // The language model was really told to stop, once; ignoring its answer would not be
        // enough.
        QCOMPARE(m_rig->model.stopsSeen, 1);
        QCOMPARE(model->draft()->selectedMode(), PolishMode::Original);
        QCOMPARE(model->draft()->text(), QStringLiteral("source"));

        // A late answer changes nothing and says nothing.
        m_rig->model.release();
        QTest::qWait(50);
        QCOMPARE(model->draft()->text(), QStringLiteral("source"));
        QVERIFY(!model->draft()->polishedText());
        QCOMPARE(model->toast()->message(), toastBefore);

        // Answers flow again, to prove that a cancelled polish leaves nothing behind that blocks
        // or spoils the next one.
        m_rig->model.holdAnswers = false;
        model->selectMode(PolishMode::Polished);
        QTRY_VERIFY(!model->polishing()->isPolishing());
        QCOMPARE(model->draft()->text(), m_rig->model.answer.value());
    }

    void polishConfigDescription_readsLevelAndStyle()
    {
        auto model = m_rig->makeModel();
        // The description follows the system language; in the tests' C locale that is Chinese.
        QCOMPARE(model->polishing()->polishConfigDescription(), QStringLiteral("中等润色 · 默认"));
    }
};

QTEST_MAIN(ComposerPolishWorkflowTest)
#include "ComposerPolishWorkflowTest.moc"
