#pragma once

#include <QString>

#include <expected>
#include <optional>

struct CredentialError
{
    QString message;
    QString description() const { return message; }
};

// Where the pairing codes live: small secrets addressed like generic-password items, by a service
// name the caller fixes and an account within it (a phone's device id, say). Every call is
// synchronous and bounded; none of them blocks for long or throws.
class CredentialStore
{
public:
    virtual ~CredentialStore() = default;

    // The stored secret, or nothing when there is none (or it cannot be read).
    virtual std::optional<QString> read(const QString &service, const QString &account) = 0;

    // Creates or replaces the secret. An error means it is not safely stored: a later run of the
    // app will not find it, although this run may still read it back.
    virtual std::expected<void, CredentialError> write(const QString &service, const QString &account,
                                                       const QString &secret) = 0;

    // Deletes the secret; a missing item or a failure is ignored.
    virtual void remove(const QString &service, const QString &account) = 0;

    // Whether what is written now is still there after the app quits (a store that fell back to
    // memory says no). May connect to the store the first time.
    virtual bool keepsSecretsAcrossRuns() { return true; }
};
