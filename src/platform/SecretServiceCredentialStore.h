#pragma once

#include "platform/CredentialStore.h"
#include "platform/InMemoryCredentialStore.h"

#include <QString>

#include <chrono>
#include <memory>
#include <thread>

class SecretServiceWorker;
struct SecretServiceCall;

// Pairing codes in the freedesktop Secret Service (GNOME Keyring, KWallet, KeePassXC) through
// libsecret: one schema for the app, each item found by its "service" and "account" attributes and
// stored in the default collection.
//
// libsecret is loaded (RuntimeLibrary) the first time the store talks to the Secret Service, never
// when there is no session bus; a library that cannot be loaded is one more way for the service to
// be unavailable.
//
// libsecret's calls block, and D-Bus would let one wait 25 s, so they run on a worker thread and the
// caller waits at most the call timeout. When no Secret Service answers (no session bus, nothing
// provides org.freedesktop.secrets, the keyring is locked, no reply in time) the store prints one
// warning line, keeps the codes it is given in memory for the rest of the run and writes them
// nowhere else. It never asks the user to unlock a keyring: a prompt would outlast the timeout.
class SecretServiceCredentialStore final : public CredentialStore
{
public:
    static constexpr const char *kLibrary = "libsecret-1.so.0";

    // `library` is the soname to load libsecret by; tests name one that is not there.
    explicit SecretServiceCredentialStore(std::chrono::milliseconds callTimeout = std::chrono::seconds(3),
                                          QString library = QString::fromLatin1(kLibrary));
    ~SecretServiceCredentialStore() override;
    SecretServiceCredentialStore(const SecretServiceCredentialStore &) = delete;
    SecretServiceCredentialStore &operator=(const SecretServiceCredentialStore &) = delete;

    std::optional<QString> read(const QString &service, const QString &account) override;
    std::expected<void, CredentialError> write(const QString &service, const QString &account,
                                               const QString &secret) override;
    void remove(const QString &service, const QString &account) override;
    bool keepsSecretsAcrossRuns() override { return isAvailable(); }

    // Whether the codes reach the Secret Service. The first call on the store connects.
    bool isAvailable();
    // Why not, once it is not.
    QString unavailableReason() const { return m_unavailableReason; }

private:
    enum class Connection { NotTried, Connected, Unavailable };

    bool ensureConnected();
    std::expected<std::optional<QString>, QString> perform(SecretServiceCall call);
    void fallBack(const QString &reason);

    std::chrono::milliseconds m_callTimeout;
    QString m_library;
    Connection m_connection = Connection::NotTried;
    QString m_unavailableReason;
    std::shared_ptr<SecretServiceWorker> m_worker;
    std::thread m_thread;
    bool m_workerMayBeStuck = false;
    // Every code handed to the store this run, so a fallback never loses one.
    InMemoryCredentialStore m_memory;
};
