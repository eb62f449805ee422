#include "services/PairingCodeStore.h"

#include "platform/CredentialStore.h"
#include "platform/Settings.h"
#include "platform/StoredSettings.h"

PairingCodeStore::PairingCodeStore(Settings &settings, CredentialStore &credentials)
    : m_settings(settings)
    , m_credentials(credentials)
{}

QString PairingCodeStore::credentialService()
{
    return QStringLiteral("tolvane.mac.pairingPin");
}

QString PairingCodeStore::credentialAccount()
{
    return QStringLiteral("composer");
}

QString PairingCodeStore::load()
{
    if (const std::optional<QString> legacy = StoredSettings::legacyPairingCode.stored(m_settings)) {
        // The settings keep the code until the credential store has it, so a refused write is
        // retried on the next launch instead of losing the code.
        if (m_credentials.write(credentialService(), credentialAccount(), *legacy)) {
            StoredSettings::legacyPairingCode.remove(m_settings);
            m_settings.sync();
        }
        return *legacy;
    }
    return m_credentials.read(credentialService(), credentialAccount()).value_or(QString());
}

void PairingCodeStore::save(const QString &code)
{
    // An earlier version's code that load() has not moved over yet is superseded by another code
    // or by none: left in place, the next launch would move it over the new code or bring back a
    // forgotten one. The same code again leaves it waiting, or a refused write would lose it.
    if (const std::optional<QString> legacy = StoredSettings::legacyPairingCode.stored(m_settings);
        legacy && *legacy != code) {
        StoredSettings::legacyPairingCode.remove(m_settings);
        m_settings.sync();
    }
    // No code is no item: forgetting the phones must not leave an empty secret in the keyring.
    if (code.isEmpty()) {
        m_credentials.remove(credentialService(), credentialAccount());
        return;
    }
    (void)m_credentials.write(credentialService(), credentialAccount(), code);
}

bool PairingCodeStore::keepsCodesAcrossRuns() const
{
    return m_credentials.keepsSecretsAcrossRuns();
}
