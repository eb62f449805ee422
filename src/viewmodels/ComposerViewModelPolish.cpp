// The two versions of a moment: switching between them and asking the model for a rewrite.

#include "services/L10n.h"
#include "services/MacMomentPolisher.h"
#include "viewmodels/ComposerViewModel.h"

#include <QPointer>

// The editor's m_text shows one version at a time, so the visible one is stored in its own field
// before the other replaces it. Polished reuses the stored rewrite when it still fits the source
// and otherwise starts a request. During a request the only choice with an effect is Original.
void ComposerViewModel::selectMode(PolishMode mode)
{
    if (m_isPolishing) {
        // Choosing the original while the rewrite is still coming means the user no longer wants it.
        if (mode == PolishMode::Original)
            cancelPolish();
        return;
    }
    if (mode == PolishMode::Polished) {
        const auto source = polishSource();
        if (!source)
            return;
        // Both sides of this comparison are trimmed, so an original changed from "walk" to "walk "
        // still gets its stored rewrite back.
        if (m_polishedText && m_lastPolishedSourceText && *m_lastPolishedSourceText == *source) {
            setSelectedMode(PolishMode::Polished);
            replaceTextSilently(*m_polishedText);
            persistDraftImmediately();
            return;
        }
        runPolish(*source);
        return;
    }
    // Hand edits to the rewrite are kept for the next switch. This has to come before
    // replaceTextSilently, which overwrites m_text.
    if (m_selectedMode == PolishMode::Polished)
        setPolishedText(m_text);
    setSelectedMode(PolishMode::Original);
    replaceTextSilently(m_originalText);
    persistDraftImmediately();
}

void ComposerViewModel::toggleOrPolish()
{
    if (m_isPolishing)
        return;
    selectMode(m_selectedMode == PolishMode::Original ? PolishMode::Polished : PolishMode::Original);
}

// Skips the reuse check in selectMode, so an unchanged source is sent again. The source is the
// original even with the rewrite on screen, so rewrites never build on each other.
void ComposerViewModel::repolish()
{
    if (m_isPolishing)
        return;
    if (const auto source = polishSource())
        runPolish(*source);
}

void ComposerViewModel::cancelPolish()
{
    if (!m_isPolishing)
        return;
    // A cancelled runPolishTask returns without touching any state, so mode and text are put back
    // here.
    if (m_polishTask) {
        m_polishTask->cancel();
        m_polishTask.reset();
    }
    setIsPolishing(false);
    setSelectedMode(PolishMode::Original);
    replaceTextSilently(m_originalText);
}

std::optional<QString> ComposerViewModel::polishSource()
{
    // The user's latest typing is the source when the original is on screen.
    if (m_selectedMode == PolishMode::Original)
        setOriginalText(m_text);
    const QString source = m_originalText.trimmed();
    if (source.isEmpty()) {
        showToast(L10n::tr("请先输入生活感悟内容"));
        return std::nullopt;
    }
    return source;
}

// The mode turns Polished before a rewrite exists, so failure and cancellation both have to set it
// back to Original.
void ComposerViewModel::runPolish(const QString &sourceText)
{
    if (m_polishTask)
        m_polishTask->cancel();
    setIsPolishing(true);
    setSelectedMode(PolishMode::Polished);
    m_polishTask = TaskHandle();
    runPolishTask(sourceText, *m_polishTask);
}

QCoro::Task<> ComposerViewModel::runPolishTask(QString sourceText, TaskHandle handle)
{
    QPointer<ComposerViewModel> self(this);
    co_await syncPolishConfigFromPhone();
    if (!self || handle.isCancelled())
        co_return;
    const SyncedPolishConfig config = m_syncedPolishConfig;
    const PolishOutcome outcome =
        co_await m_polisher.polish(sourceText, config.style, config.level, handle.token());
    // A reset, a newer request or the user cancelled this one; it has already put the state right.
    if (!self || handle.isCancelled())
        co_return;
    // A newer request cancels this one before replacing the handle, so the handle dropped here is
    // this task's own.
    m_polishTask.reset();

    setIsPolishing(false);
    if (outcome.isSuccess()) {
        m_lastPolishedSourceText = sourceText;
        setPolishedText(outcome.text);
        setSelectedMode(PolishMode::Polished);
        replaceTextSilently(outcome.text);
        persistDraftImmediately();
        showToast(L10n::tr("✨ 端侧 AI 润色完成"));
    } else {
        // On failure outcome.text holds the message to show, and an earlier rewrite stays stored
        // with its source.
        setSelectedMode(PolishMode::Original);
        replaceTextSilently(m_originalText);
        showToast(QStringLiteral("⚠️ ") + outcome.text);
    }
}

QString ComposerViewModel::polishConfigDescription() const
{
    const QString code = L10n::currentSystemLanguageCode();
    return PolishVocabulary::info(m_syncedPolishConfig.level, code).name + QStringLiteral(" · ") +
           PolishVocabulary::info(m_syncedPolishConfig.style, code).name;
}
