#include "services/PairingCodeStore.h"

#include "platform/CredentialStore.h"
#include "platform/Settings.h"
#include "platform/StoredSettings.h"

PairingCodeStore::PairingCodeStore(Settings &defaults, CredentialStore &credentials)
    : m_defaults(defaults)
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
    if (const std::optional<QString> legacy = StoredSettings::legacyPairingCode.stored(m_defaults)) {
        // The defaults keep the code until the credential store has it, so a refused write is
        // retried on the next launch instead of losing the code.
        if (m_credentials.write(credentialService(), credentialAccount(), *legacy)) {
            StoredSettings::legacyPairingCode.remove(m_defaults);
            m_defaults.sync();
        }
        return *legacy;
    }
    return m_credentials.read(credentialService(), credentialAccount()).value_or(QString());
}

void PairingCodeStore::save(const QString &code)
{
    // An earlier version's code that load() has not moved over yet is superseded either way: left
    // in place, the next launch would move it over the new code or bring back a forgotten one.
    if (StoredSettings::legacyPairingCode.isStored(m_defaults)) {
        StoredSettings::legacyPairingCode.remove(m_defaults);
        m_defaults.sync();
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
