#pragma once

#include "models/MomentRecords.h"
#include "services/DiscoveredDevice.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class CredentialStore;
class Settings;

using TrustedPhoneRecordMap = QMap<QString, TrustedPhoneRecord>;

// The DNS-SD service a phone was paired through: its instance name and host name. A deviceId
// alone is only a TXT entry that anyone on the network can copy.
struct TrustedPhoneService
{
    QString instanceName;
    QString hostName;

    friend bool operator==(const TrustedPhoneService &, const TrustedPhoneService &) = default;
};

// The phones the user paired with, keyed by device id. The records live in the settings under
// "tolvane.mac.trustedPhones.v1" without their codes; each code is an item of the credential store.
// Everything runs on the main thread; the operations report nothing, observers read recordsById.
// Next to the records, "tolvane.mac.trustedPhoneServices.v1" keeps the service each phone was paired
// through (one object by device id); records from before it have none until one is adopted.
class TrustedPhoneStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(TrustedPhoneRecordMap recordsById READ recordsById NOTIFY recordsByIdChanged)
    Q_PROPERTY(QList<TrustedPhoneRecord> allRecords READ allRecords NOTIFY recordsByIdChanged)

public:
    using Clock = std::function<QDateTime()>;

    // Loads the stored phones, moving codes that an earlier version kept in the settings into the
    // credential store. `clock` dates new pairings (the current time when empty).
    TrustedPhoneStore(Settings &settings, CredentialStore &credentials, Clock clock = {},
                      QObject *parent = nullptr);

    // The service name of the phones' items in the credential store; the account is the device id.
    static QString credentialService();

    const TrustedPhoneRecordMap &recordsById() const { return m_recordsById; }
    // Newest pairing first.
    QList<TrustedPhoneRecord> allRecords() const;
    bool isTrusted(const QString &deviceId) const;
    // The phone's code, or nothing when it is not trusted. Empty when no code was found for it.
    std::optional<QString> code(const QString &deviceId) const;

    // Records the phone as paired now, replacing an earlier record of it and the service it was
    // paired through.
    void trust(const QString &deviceId, const QString &name, const QString &code,
               const std::optional<TrustedPhoneService> &service = std::nullopt);

    // Whether a service on the network is a trusted phone: Trusted when it carries a trusted id and
    // the remembered instance and host name (for a record without them: the instance name the phone
    // was paired under), Unverified when it carries a trusted id otherwise.
    enum class Identity { NotTrusted, Trusted, Unverified };
    Identity identity(const DiscoveredDevice &device) const;
    std::optional<TrustedPhoneService> rememberedService(const QString &deviceId) const;
    // Remembers the service of a phone trusted before services were kept; ignored for other phones.
    void adoptService(const QString &deviceId, const TrustedPhoneService &service);
    // The instance names of the trusted phones.
    QStringList instanceNames() const;
    // The trusted ids that more than one of these devices carries.
    QStringList lookAlikeIds(const QList<DiscoveredDevice> &devices) const;
    void remove(const QString &deviceId);
    void clearAll();

Q_SIGNALS:
    void recordsByIdChanged();

private:
    void load();
    void persist();

    Settings &m_settings;
    CredentialStore &m_credentials;
    Clock m_clock;
    TrustedPhoneRecordMap m_recordsById;
    QMap<QString, TrustedPhoneService> m_servicesById;
    // Phones whose code came from an earlier version's stored value and could not be put into the
    // credential store: their code stays where it was until it is safe.
    QSet<QString> m_codesLeftInSettings;
};
