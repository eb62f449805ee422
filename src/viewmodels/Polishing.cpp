// The two versions of a moment: switching between them and asking the model for a rewrite.

#include "viewmodels/Polishing.h"

#include "platform/Settings.h"
#include "platform/StoredSettings.h"
#include "services/DeviceDiscoveryService.h"
#include "services/L10n.h"
#include "services/MomentPolisher.h"
#include "services/MomentSender.h"
#include "viewmodels/ComposerDraft.h"
#include "viewmodels/ComposerToast.h"
#include "viewmodels/Observable.h"

#include <QPointer>

// Starts from the style and level kept in the settings, so a rewrite has both even when no phone
// is selected or the fetch brings nothing. The other objects are held by reference, not owned, and
// must outlive this one.
Polishing::Polishing(ComposerDraft &draft, const DeviceDiscoveryService &discovery, MomentSender &sender,
                     MomentPolisher &polisher, Settings &settings, ComposerToast &toast, QObject *parent)
    : QObject(parent)
    , m_draft(draft)
    , m_discovery(discovery)
    , m_sender(sender)
    , m_polisher(polisher)
    , m_settings(settings)
    , m_toast(toast)
    , m_syncedPolishConfig(
          SyncedPolishConfig::fromRawValues(StoredSettings::syncedPolishLevel.stored(settings),
                                            StoredSettings::syncedPersonalStyle.stored(settings)))
{
    connect(&m_draft, &ComposerDraft::resetting, this, &Polishing::stopForReset);
    // A restored draft that carries a rewrite counts as polished from its restored original, so
    // choosing the polished version shows that rewrite instead of asking the model again. The text
    // is trimmed because polishSource() returns trimmed text for the comparison.
    connect(&m_draft, &ComposerDraft::restored, this, [this] {
        if (m_draft.polishedText())
            m_lastPolishedSourceText = m_draft.originalText().trimmed();
    });
}

Polishing::~Polishing()
{
    // A task still waiting finds the polishing gone (it holds it through QPointer) and does nothing.
    if (m_polishTask)
        m_polishTask->cancel();
}

void Polishing::setIsPolishing(bool value)
{
    assignAndNotify(this, m_isPolishing, value, &Polishing::isPolishingChanged);
}

void Polishing::setSyncedPolishConfig(const SyncedPolishConfig &config)
{
    assignAndNotify(this, m_syncedPolishConfig, config, &Polishing::syncedPolishConfigChanged);
}

void Polishing::setPolishError(const QString &message)
{
    assignAndNotify(this, m_polishError, message, &Polishing::polishErrorChanged);
}

// Unlike cancelPolish(), this leaves the mode and text alone, since it answers the draft's own
// reset. Forgetting the last source stops a rewrite from before the reset being taken for one of
// the new text.
void Polishing::stopForReset()
{
    setPolishError({});
    if (m_polishTask) {
        m_polishTask->cancel();
        m_polishTask.reset();
    }
    setIsPolishing(false);
    m_lastPolishedSourceText.reset();
}

void Polishing::selectMode(PolishMode mode)
{
    if (!m_isPolishing)
        setPolishError({});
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
        const auto polished = m_draft.polishedText();
        // The stored rewrite is reused only when it was made from this same trimmed source. After
        // polishing "abc", an original of " abc " still matches, while "abcd" goes to the model.
        if (polished && m_lastPolishedSourceText && *m_lastPolishedSourceText == *source) {
            m_draft.setSelectedMode(PolishMode::Polished);
            m_draft.replaceTextSilently(*polished);
            m_draft.persistImmediately();
            return;
        }
        runPolish(*source);
        return;
    }
    // The text on screen may hold the user's edits to the rewrite. They must go into the draft
    // before the original replaces them below, or switching back would lose them.
    if (m_draft.selectedMode() == PolishMode::Polished)
        m_draft.setPolishedText(m_draft.text());
    m_draft.setSelectedMode(PolishMode::Original);
    m_draft.replaceTextSilently(m_draft.originalText());
    m_draft.persistImmediately();
}

void Polishing::toggleOrPolish()
{
    // While a polish runs the mode is already Polished, so without this check a second press would
    // choose the original and cancel the request.
    if (m_isPolishing)
        return;
    selectMode(m_draft.selectedMode() == PolishMode::Original ? PolishMode::Polished : PolishMode::Original);
}

// Asks the model again even when the original has not changed, as the last source is not compared
// here. With the rewrite on screen, the source is still the stored original, not the rewrite.
void Polishing::repolish()
{
    if (m_isPolishing)
        return;
    setPolishError({});
    if (const auto source = polishSource())
        runPolish(*source);
}

void Polishing::cancelPolish()
{
    if (!m_isPolishing)
        return;
    // Cancelled before the draft is put back, so the waiting coroutine sees the stop when it
    // resumes and leaves the draft alone.
    if (m_polishTask) {
        m_polishTask->cancel();
        m_polishTask.reset();
    }
    setIsPolishing(false);
    m_draft.setSelectedMode(PolishMode::Original);
    m_draft.replaceTextSilently(m_draft.originalText());
}

std::optional<QString> Polishing::polishSource()
{
    // The user's latest typing is the source when the original is on screen.
    if (m_draft.selectedMode() == PolishMode::Original)
        m_draft.setOriginalText(m_draft.text());
    const QString source = m_draft.originalText().trimmed();
    if (source.isEmpty()) {
        m_toast.show(L10n::tr("请先输入生活感悟内容"));
        return std::nullopt;
    }
    return source;
}

void Polishing::runPolish(const QString &sourceText)
{
    if (m_polishTask)
        m_polishTask->cancel();
    setIsPolishing(true);
    m_draft.setSelectedMode(PolishMode::Polished);
    // A stop request cannot be taken back, so each run gets a new handle. It is stored before the
    // coroutine starts because a QCoro task runs at once up to its first suspension, and may
    // already clear it at its end.
    m_polishTask = TaskHandle();
    runPolishTask(sourceText, *m_polishTask);
}

// Parameters are taken by value because the coroutine outlives the caller's variables. Copies of a
// handle share one stop state, so cancelling m_polishTask is seen here too.
QCoro::Task<> Polishing::runPolishTask(QString sourceText, TaskHandle handle)
{
    QPointer<Polishing> self(this);
    co_await syncPolishConfigFromPhone();
    if (!self || handle.isCancelled())
        co_return;
    // Copied after the sync, so the request uses what the phone has just answered.
    const SyncedPolishConfig config = m_syncedPolishConfig;
    const PolishOutcome outcome =
        co_await m_polisher.polish(sourceText, config.style, config.level, handle.token());
    // A reset, a newer request or the user cancelled this one; it has already put the state right.
    if (!self || handle.isCancelled())
        co_return;
    // Whoever replaces or drops the handle cancels it first, so a run that gets this far clears
    // its own handle and not a newer one's.
    m_polishTask.reset();

    setIsPolishing(false);
    if (outcome.isSuccess()) {
        m_lastPolishedSourceText = sourceText;
        m_draft.setPolishedText(outcome.text);
        m_draft.setSelectedMode(PolishMode::Polished);
        m_draft.replaceTextSilently(outcome.text);
        m_draft.persistImmediately();
        m_toast.show(L10n::tr("✨ 端侧 AI 润色完成"));
    } else {
        // On failure outcome.text is the reason, not a rewrite. An earlier rewrite's source stays
        // recorded.
        m_draft.setSelectedMode(PolishMode::Original);
        m_draft.replaceTextSilently(m_draft.originalText());
        m_toast.show(QStringLiteral("⚠️ ") + outcome.text);
        setPolishError(outcome.text);
    }
}

QCoro::Task<> Polishing::syncPolishConfigFromPhone()
{
    QPointer<Polishing> self(this);
    const auto phone = m_discovery.selectedDevice();
    if (!phone)
        co_return;
    const auto config = co_await m_sender.fetchPolishConfig(phone->endpoint);
    // The null check comes first because the comparison reads a member, and the object may have
    // gone during the fetch.
    if (!self || !config || *config == m_syncedPolishConfig)
        co_return;
    setSyncedPolishConfig(*config);
    StoredSettings::syncedPolishLevel.setValue(m_settings, PolishVocabulary::toRawValue(config->level));
    StoredSettings::syncedPersonalStyle.setValue(m_settings, PolishVocabulary::toRawValue(config->style));
}

QString Polishing::polishConfigDescription() const
{
    // Names shown beside the interface's texts, in its language ("" for the C locale's Chinese).
    const QString code = L10n::currentInterfaceLanguage();
    return PolishVocabulary::info(m_syncedPolishConfig.level, code).name + QStringLiteral(" · ") +
           PolishVocabulary::info(m_syncedPolishConfig.style, code).name;
}

// The arguments follow the placeholders: style first, then level, the reverse of
// polishConfigDescription().
QString Polishing::polishSettingsSummary() const
{
    const QString code = L10n::currentInterfaceLanguage();
    return L10n::format("风格来自你的手机：%@；润色程度：%@",
                        {PolishVocabulary::info(m_syncedPolishConfig.style, code).name,
                         PolishVocabulary::info(m_syncedPolishConfig.level, code).name});
}
