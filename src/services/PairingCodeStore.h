#pragma once

#include <QString>

class CredentialStore;
class UserDefaults;

// The composer's own pairing code (the code of the selected phone or the one being typed), kept as
// one item of the credential store. Earlier versions kept it in the user defaults under
// "tolvane.mac.pairingPin"; load() moves such a value over once it is safely stored.
class PairingCodeStore {
public:
    PairingCodeStore(UserDefaults &defaults, CredentialStore &credentials);

    // The item's names in the credential store.
    static QString credentialService();
    static QString credentialAccount();

    // The current code, "" when there is none. Called once at launch.
    QString load();
    // Stores the code; an empty one is stored as empty.
    void save(const QString &code);

private:
    UserDefaults &m_defaults;
    CredentialStore &m_credentials;
};
