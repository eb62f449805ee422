#pragma once

#include <QString>

class CredentialStore;
class Settings;

// The composer's own pairing code (the code of the selected phone or the one being typed), kept as
// one item of the credential store. Earlier versions kept it in the settings under
// "tolvane.mac.pairingPin"; load() moves such a value over once it is safely stored.
class PairingCodeStore
{
public:
    PairingCodeStore(Settings &settings, CredentialStore &credentials);

    // The item's names in the credential store.
    static QString credentialService();
    static QString credentialAccount();

    // The current code, "" when there is none. Called once at launch.
    QString load();
    // Stores the code; an empty one is stored as empty.
    void save(const QString &code);
    // False while the credential store keeps codes in memory only, for this run.
    bool keepsCodesAcrossRuns() const;

private:
    Settings &m_settings;
    CredentialStore &m_credentials;
};
