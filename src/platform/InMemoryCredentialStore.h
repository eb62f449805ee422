#pragma once

#include "platform/CredentialStore.h"

#include <QMap>

#include <utility>

// Secrets kept for the running process only. It is the fallback when no Secret Service answers,
// and the credential store of tests.
class InMemoryCredentialStore final : public CredentialStore
{
public:
    std::optional<QString> read(const QString &service, const QString &account) override;
    std::expected<void, CredentialError> write(const QString &service, const QString &account,
                                               const QString &secret) override;
    void remove(const QString &service, const QString &account) override;
    bool keepsSecretsAcrossRuns() override { return m_keepsAcrossRuns; }

    // For tests: writes still keep the secret but report that it is not safely stored, as a
    // keyring that refuses them would.
    void setRefusesWrites(bool refuses) { m_refusesWrites = refuses; }
    qsizetype count() const { return m_items.size(); }
    // For tests: to stand in for a keyring, say the secrets last beyond this run.
    void setKeepsSecretsAcrossRuns(bool keeps) { m_keepsAcrossRuns = keeps; }

private:
    QMap<std::pair<QString, QString>, QString> m_items;
    bool m_refusesWrites = false;
    bool m_keepsAcrossRuns = false;
};
