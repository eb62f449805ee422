/*
 * Keeps secrets in a map keyed by the pair of service and account, so one account name under two
 * services gives two separate entries, and writing the same pair again replaces the earlier
 * secret.
 */
#include "platform/InMemoryCredentialStore.h"

std::optional<QString> InMemoryCredentialStore::read(const QString &service, const QString &account)
{
    const auto found = m_items.constFind({service, account});
    if (found == m_items.constEnd())
        return std::nullopt;
    return *found;
}

std::expected<void, CredentialError>
InMemoryCredentialStore::write(const QString &service, const QString &account, const QString &secret)
{
    m_items.insert({service, account}, secret);
    if (m_refusesWrites)
        return std::unexpected(CredentialError{QStringLiteral("the credential store refused the write")});
    return {};
}

void InMemoryCredentialStore::remove(const QString &service, const QString &account)
{
    m_items.remove({service, account});
}
