#pragma once

#include "services/PolishVocabulary.h"
#include "viewmodels/PolishMode.h"
#include "viewmodels/TaskHandle.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

class ComposerDraft;
class ComposerToast;
class DeviceDiscoveryService;
class MomentPolisher;
class MomentSender;
class Settings;

// The two versions of a moment: switching between them, asking the model for a rewrite, and the
// style and level the phone chose for rewrites (kept in the settings).
class Polishing : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isPolishing READ isPolishing NOTIFY isPolishingChanged)
    Q_PROPERTY(QString polishConfigDescription READ polishConfigDescription NOTIFY syncedPolishConfigChanged)
    Q_PROPERTY(QString polishSettingsSummary READ polishSettingsSummary NOTIFY syncedPolishConfigChanged)
    Q_PROPERTY(QString polishError READ polishError NOTIFY polishErrorChanged)
public:
    Polishing(ComposerDraft &draft, const DeviceDiscoveryService &discovery, MomentSender &sender,
              MomentPolisher &polisher, Settings &settings, ComposerToast &toast, QObject *parent = nullptr);
    ~Polishing() override;

    bool isPolishing() const { return m_isPolishing; }
    SyncedPolishConfig syncedPolishConfig() const { return m_syncedPolishConfig; }
    QString polishConfigDescription() const;
    // Where the style and level come from, in words, for the polish control's tooltip.
    QString polishSettingsSummary() const;
    // Why the last polish failed, kept until the user's next polish action (empty when none):
    // a toast is gone before a long message about the model server can be read.
    QString polishError() const { return m_polishError; }
    void dismissPolishError() { setPolishError({}); }

    void selectMode(PolishMode mode);
    void toggleOrPolish();
    void repolish();
    // Withdraws a running polish: its request to the model is dropped and the original comes back
    // at once, without a message (the user asked for it). Does nothing when no polish runs.
    void cancelPolish();
    // Asks the selected phone for its style and level; keeps them when they changed.
    QCoro::Task<> syncPolishConfigFromPhone();

Q_SIGNALS:
    void isPolishingChanged();
    void syncedPolishConfigChanged();
    void polishErrorChanged();

private:
    friend class ComposerTestAccess;
    void setIsPolishing(bool value);
    void setSyncedPolishConfig(const SyncedPolishConfig &config);
    void setPolishError(const QString &message);
    // The draft is replaced: a running polish ends without effect.
    void stopForReset();
    // The trimmed original to polish, or nothing (with a toast) when it is blank.
    std::optional<QString> polishSource();
    void runPolish(const QString &sourceText);
    QCoro::Task<> runPolishTask(QString sourceText, TaskHandle handle);

    ComposerDraft &m_draft;
    const DeviceDiscoveryService &m_discovery;
    MomentSender &m_sender;
    MomentPolisher &m_polisher;
    Settings &m_settings;
    ComposerToast &m_toast;
    std::optional<TaskHandle> m_polishTask;
    std::optional<QString> m_lastPolishedSourceText;
    bool m_isPolishing = false;
    QString m_polishError;
    SyncedPolishConfig m_syncedPolishConfig;
};
