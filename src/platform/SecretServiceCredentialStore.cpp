/*
 * Keeps pairing codes in the desktop's Secret Service, reached through libsecret loaded at run
 * time, with an in-memory store to fall back on. The first operation checks for a session bus,
 * loads the library and starts one worker thread; each operation then wraps a lambda in a job,
 * posts it to that thread and waits for its future within a time limit. A failed step or a timeout
 * switches the store to memory for the rest of its life, while a lookup that finds nothing is an
 * ordinary empty result and does not.
 */
#include "platform/SecretServiceCredentialStore.h"

#include "platform/RuntimeLibrary.h"
#include "platform/SessionBus.h"

#include <QCoreApplication>
#include <QTextStream>

#include <libsecret/secret.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>

// What the store calls in libsecret and, through it, in GIO and GObject. glib's own functions are
// linked: Qt Core has loaded glib already.
#define TOLVANE_SECRET_FUNCTIONS(X)                                                                          \
    X(secret_service_get_sync)                                                                               \
    X(secret_service_search_sync)                                                                            \
    X(secret_service_store_sync)                                                                             \
    X(secret_collection_for_alias_sync)                                                                      \
    X(secret_collection_get_locked)                                                                          \
    X(secret_item_get_locked)                                                                                \
    X(secret_item_get_secret)                                                                                \
    X(secret_item_delete_sync)                                                                               \
    X(secret_value_new)                                                                                      \
    X(secret_value_get)                                                                                      \
    X(secret_value_unref)                                                                                    \
    X(secret_schema_new)                                                                                     \
    X(secret_schema_unref)                                                                                   \
    X(g_bus_get_sync)                                                                                        \
    X(g_dbus_connection_set_exit_on_close)                                                                   \
    X(g_dbus_proxy_get_object_path)                                                                          \
    X(g_cancellable_new)                                                                                     \
    X(g_cancellable_cancel)                                                                                  \
    X(g_object_unref)

// One pointer for each function in the list above. Loading fills them all or fails, so the code
// below calls them without null checks.
struct SecretApi
{
    TOLVANE_SECRET_FUNCTIONS(TOLVANE_RUNTIME_POINTER)
};

namespace {

using Outcome = std::expected<std::optional<QString>, QString>;

// The schema name and the two attribute names are how stored items are found again: changing one
// would leave codes saved earlier out of reach.
const char *const kSchemaName = "app.tolvane.TolvaneMac.PairingCode";
const char *const kServiceAttribute = "service";
const char *const kAccountAttribute = "account";

// Frees `error`, so the caller must not use it afterwards. The fallback covers calls that fail
// without setting an error, such as a default keyring that does not exist.
QString takeMessage(GError *error, const QString &fallback)
{
    if (error == nullptr)
        return fallback;
    QString message = QString::fromUtf8(error->message);
    g_error_free(error);
    return message;
}

// The attributes that find one item. The table borrows the bytes, which outlive every call.
struct Attributes
{
    // Declared before `table`, which points into both arrays. They must stay unmodified while the
    // table is in use.
    QByteArray service;
    QByteArray account;
    GHashTable *table = nullptr;

    Attributes(const QString &serviceName, const QString &accountName)
        : service(serviceName.toUtf8())
        , account(accountName.toUtf8())
        , table(g_hash_table_new(g_str_hash, g_str_equal))
    {
        // The table was made without destroy functions, so it frees neither keys nor values; the
        // casts only satisfy its untyped, non-const interface.
        g_hash_table_insert(table, const_cast<char *>(kServiceAttribute), service.data());
        g_hash_table_insert(table, const_cast<char *>(kAccountAttribute), account.data());
    }
    ~Attributes() { g_hash_table_unref(table); }
    // A copy would release the same table twice.
    Attributes(const Attributes &) = delete;
    Attributes &operator=(const Attributes &) = delete;
};

// Has three results: the secret, an empty optional when nothing usable is stored, or an error.
// Every match is requested, not just the first, because a locked or unreadable item may come
// before a good one.
Outcome lookupSecret(const SecretApi &lib, SecretService *service, const SecretSchema *schema,
                     const QString &serviceName, const QString &account, GCancellable *cancellable)
{
    const Attributes attributes(serviceName, account);
    GError *error = nullptr;
    // Without SECRET_SEARCH_UNLOCK: a locked item is reported, never unlocked through a prompt.
    GList *items = lib.secret_service_search_sync(
        service, schema, attributes.table,
        static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_LOAD_SECRETS), cancellable, &error);
    // The error decides, not the list: a null list is also what a search without matches returns.
    if (error != nullptr)
        return std::unexpected(takeMessage(error, {}));
    std::optional<QString> secret;
    bool sawLocked = false;
    // Stops at the first readable secret; if several items match, the rest are ignored.
    for (GList *node = items; node != nullptr && !secret; node = node->next) {
        auto *item = static_cast<SecretItem *>(node->data);
        if (lib.secret_item_get_locked(item)) {
            sawLocked = true;
            continue;
        }
        SecretValue *value = lib.secret_item_get_secret(item);
        if (value == nullptr)
            continue;
        // A value that is not UTF-8 text counts as nothing stored (libsecret's own text getter lets
        // some such bytes through).
        gsize length = 0;
        // The bytes belong to `value`, so they are copied into the QString before the value is
        // released.
        const gchar *bytes = lib.secret_value_get(value, &length);
        if (bytes != nullptr && g_utf8_validate(bytes, static_cast<gssize>(length), nullptr))
            secret = QString::fromUtf8(bytes, static_cast<qsizetype>(length));
        lib.secret_value_unref(value);
    }
    // Drops the reference to each item as well as the list nodes; a null list is fine here.
    g_list_free_full(items, lib.g_object_unref);
    // A locked item matters only if no other match gave a secret. With one locked and one readable
    // item the readable one is returned; with the locked one alone this is an error, so read()
    // turns to memory instead of reporting that no code exists.
    if (!secret && sawLocked)
        return std::unexpected(QStringLiteral("the keyring holding the pairing codes is locked"));
    return secret;
}

// Succeeds with an empty optional, since there is no value to hand back; the shared Outcome type
// lets one kind of job serve lookup, store and delete.
Outcome storeSecret(const SecretApi &lib, SecretService *service, const SecretSchema *schema,
                    const QString &serviceName, const QString &account, const QString &secret,
                    GCancellable *cancellable)
{
    GError *error = nullptr;
    // Checked first because storing into a locked or missing default collection would ask the
    // keyring to prompt the user.
    SecretCollection *collection = lib.secret_collection_for_alias_sync(
        service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, cancellable, &error);
    // A missing default keyring gives null without an error, which is when the fallback text is
    // used.
    if (collection == nullptr)
        return std::unexpected(
            takeMessage(error, QStringLiteral("the Secret Service has no default keyring")));
    if (lib.secret_collection_get_locked(collection)) {
        lib.g_object_unref(collection);
        return std::unexpected(QStringLiteral("the default keyring is locked"));
    }
    // Copied into a QByteArray because the path belongs to the collection, which is released next.
    const QByteArray collectionPath =
        lib.g_dbus_proxy_get_object_path(reinterpret_cast<GDBusProxy *>(collection));
    lib.g_object_unref(collection);

    const Attributes attributes(serviceName, account);
    // For people browsing their keyring: service "a" and account "b" give "Tolvane · a · b".
    // Lookups go by the attributes, never by this label.
    const QByteArray label = QStringLiteral("Tolvane · %1 · %2").arg(serviceName, account).toUtf8();
    const QByteArray text = secret.toUtf8();
    SecretValue *value = lib.secret_value_new(text.constData(), text.size(), "text/plain");
    // Replaces an item with the same attributes in that collection.
    const gboolean stored =
        lib.secret_service_store_sync(service, schema, attributes.table, collectionPath.constData(),
                                      label.constData(), value, cancellable, &error);
    lib.secret_value_unref(value);
    if (!stored)
        return std::unexpected(
            takeMessage(error, QStringLiteral("the Secret Service did not store the code")));
    return std::optional<QString>{};
}

// Tries every match and carries on after a failure, so one locked item does not keep the others
// from being deleted. If several fail, the last message is reported. No match at all counts as
// success.
Outcome deleteSecret(const SecretApi &lib, SecretService *service, const SecretSchema *schema,
                     const QString &serviceName, const QString &account, GCancellable *cancellable)
{
    const Attributes attributes(serviceName, account);
    GError *error = nullptr;
    // The secrets are not loaded, as deleting does not need them.
    GList *items = lib.secret_service_search_sync(service, schema, attributes.table, SECRET_SEARCH_ALL,
                                                  cancellable, &error);
    if (error != nullptr)
        return std::unexpected(takeMessage(error, {}));
    QString failure;
    for (GList *node = items; node != nullptr; node = node->next) {
        auto *item = static_cast<SecretItem *>(node->data);
        if (lib.secret_item_get_locked(item)) {
            failure = QStringLiteral("the keyring holding the pairing codes is locked");
            continue;
        }
        if (!lib.secret_item_delete_sync(item, cancellable, &error))
            failure = takeMessage(error, QStringLiteral("the Secret Service did not delete the code"));
        // takeMessage() has freed the error, and glib expects a null pointer when the next call
        // starts.
        error = nullptr;
    }
    g_list_free_full(items, lib.g_object_unref);
    if (!failure.isEmpty())
        return std::unexpected(failure);
    return std::optional<QString>{};
}

std::expected<SecretApi, QString> loadSecretApi(const QString &library)
{
    return RuntimeLibrary::load<SecretApi>(library, {TOLVANE_SECRET_FUNCTIONS(TOLVANE_RUNTIME_SYMBOL)});
}

} // namespace

// The work of one job. The worker passes in its connection objects when the job runs, so the code
// that builds a call never holds them.
struct SecretServiceCall
{
    std::function<Outcome(const SecretApi &, SecretService *, const SecretSchema *, GCancellable *)> run;
};

// The thread every libsecret and glib call of the store runs on. Jobs run in order; the first one
// connects. Its glib objects are touched on that thread only.
class SecretServiceWorker
{
public:
    struct Job
    {
        // The members are initialised in the order they are declared: `lib` must come before
        // `cancellable`, which is made through it.
        explicit Job(const SecretApi &api, SecretServiceCall job)
            : lib(api)
            , call(std::move(job))
            , cancellable(lib.g_cancellable_new())
        {}
        ~Job() { lib.g_object_unref(cancellable); }
        Job(const Job &) = delete;
        Job &operator=(const Job &) = delete;

        // Owned by the worker, which outlives its jobs.
        const SecretApi &lib;
        SecretServiceCall call;
        // Each job has its own, so giving up on one call cancels that call alone.
        GCancellable *cancellable;
        // Fulfilled once by run(); perform() takes the future before it posts the job.
        std::promise<Outcome> promise;
    };

    explicit SecretServiceWorker(const SecretApi &api)
        : m_lib(api)
    {}

    const SecretApi &lib() const { return m_lib; }

    void post(std::shared_ptr<Job> job)
    {
        const std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
        m_wake.notify_one();
    }

    // Drops the jobs still queued but does not interrupt a running one; run() sees the flag when
    // it next comes back to the queue.
    void stop()
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_jobs.clear();
        m_wake.notify_one();
    }

    void run()
    {
        for (;;) {
            // Lives for one round only, so the worker lets go of a finished job before it waits
            // for the next.
            std::shared_ptr<Job> job;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
                // Checked before the queue is touched, because stop() wakes the thread with the
                // queue empty.
                if (m_stopping)
                    break;
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            // Runs with the mutex released, so post() and stop() are not held up by a slow
            // keyring. If perform() has already given up, the result is simply discarded.
            job->promise.set_value(execute(*job));
        }
        // Each pointer can still be null here: connecting may have failed halfway, or no job may
        // have run.
        if (m_service != nullptr)
            m_lib.g_object_unref(m_service);
        if (m_schema != nullptr)
            m_lib.secret_schema_unref(m_schema);
        if (m_bus != nullptr)
            m_lib.g_object_unref(m_bus);
    }

private:
    Outcome execute(Job &job)
    {
        // A null service means not connected yet. connect() sets the schema right after the
        // service, so a job that gets past this check has both.
        if (m_service == nullptr) {
            if (auto connected = connect(job.cancellable); !connected)
                return std::unexpected(connected.error());
        }
        return job.call.run(m_lib, m_service, m_schema, job.cancellable);
    }

    std::expected<void, QString> connect(GCancellable *cancellable)
    {
        GError *error = nullptr;
        // The bus is kept if the next step fails, so another attempt would reuse it.
        if (m_bus == nullptr) {
            m_bus = m_lib.g_bus_get_sync(G_BUS_TYPE_SESSION, cancellable, &error);
            if (m_bus == nullptr)
                return std::unexpected(takeMessage(error, QStringLiteral("no D-Bus session bus")));
            // glib ends the process when the session bus closes; the composer should outlive it.
            m_lib.g_dbus_connection_set_exit_on_close(m_bus, FALSE);
        }
        m_service = m_lib.secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, cancellable, &error);
        if (m_service == nullptr)
            return std::unexpected(
                takeMessage(error, QStringLiteral("no Secret Service on the session bus")));
        m_schema = m_lib.secret_schema_new(kSchemaName, SECRET_SCHEMA_NONE, kServiceAttribute,
                                           SECRET_SCHEMA_ATTRIBUTE_STRING, kAccountAttribute,
                                           SECRET_SCHEMA_ATTRIBUTE_STRING, nullptr);
        return {};
    }

    // The worker's own copy of the function table; jobs hold a reference to it.
    const SecretApi m_lib;
    // Guards `m_jobs` and `m_stopping`, which the posting thread and the worker share.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<Job>> m_jobs;
    bool m_stopping = false;

    // These three are used only from run(), on the worker thread, and so need no lock.
    GDBusConnection *m_bus = nullptr;
    SecretService *m_service = nullptr;
    SecretSchema *m_schema = nullptr;
};

// Does not connect; the first operation does that through ensureConnected().
SecretServiceCredentialStore::SecretServiceCredentialStore(std::chrono::milliseconds callTimeout,
                                                           QString library)
    : m_callTimeout(callTimeout)
    , m_library(std::move(library))
{}

SecretServiceCredentialStore::~SecretServiceCredentialStore()
{
    // No thread means the store never got as far as making a worker, so `m_worker` is null.
    if (!m_thread.joinable())
        return;
    // Must come before the join, which would otherwise wait forever on an idle worker.
    m_worker->stop();
    // A call that never answered may still hold the thread; it owns its share of the worker.
    if (m_workerMayBeStuck)
        m_thread.detach();
    else
        m_thread.join();
}

std::optional<QString> SecretServiceCredentialStore::read(const QString &service, const QString &account)
{
    if (!ensureConnected())
        return m_memory.read(service, account);
    // The strings are captured by value: after a timeout the worker may still be running this
    // lambda when read() has returned and its reference parameters are gone.
    Outcome outcome = perform({[service, account](const SecretApi &lib, SecretService *s,
                                                  const SecretSchema *schema, GCancellable *c) {
        return lookupSecret(lib, s, schema, service, account, c);
    }});
    if (!outcome) {
        fallBack(outcome.error());
        return m_memory.read(service, account);
    }
    // An empty result is passed on as it is; memory is consulted only when the keyring fails.
    return *outcome;
}

// The code goes into memory first, whatever the keyring does, so that a later fallback can still
// serve what was written in this run. An error therefore means the code was not confirmed as
// stored in the keyring, not that it is lost at once.
std::expected<void, CredentialError>
SecretServiceCredentialStore::write(const QString &service, const QString &account, const QString &secret)
{
    (void)m_memory.write(service, account, secret);
    if (!ensureConnected())
        return std::unexpected(CredentialError{m_unavailableReason});
    const Outcome outcome = perform({[service, account, secret](const SecretApi &lib, SecretService *s,
                                                                const SecretSchema *schema, GCancellable *c) {
        return storeSecret(lib, s, schema, service, account, secret, c);
    }});
    if (!outcome) {
        fallBack(outcome.error());
        return std::unexpected(CredentialError{m_unavailableReason});
    }
    return {};
}

void SecretServiceCredentialStore::remove(const QString &service, const QString &account)
{
    // Memory is cleared too, or a removed code would reappear after a fallback.
    m_memory.remove(service, account);
    if (!ensureConnected())
        return;
    const Outcome outcome = perform({[service, account](const SecretApi &lib, SecretService *s,
                                                        const SecretSchema *schema, GCancellable *c) {
        return deleteSecret(lib, s, schema, service, account, c);
    }});
    if (!outcome)
        fallBack(outcome.error());
}

// Not a mere getter: the first call may load the library, start the thread and wait for the
// connection.
bool SecretServiceCredentialStore::isAvailable()
{
    return ensureConnected();
}

// Gets past the switch at most once per store, since every path below leaves NotTried. Connected
// can still become Unavailable later, but nothing leads back from there.
bool SecretServiceCredentialStore::ensureConnected()
{
    switch (m_connection) {
    case Connection::Connected:
        return true;
    case Connection::Unavailable:
        return false;
    case Connection::NotTried:
        break;
    }
    // glib's own rules for finding the session bus, minus its X11 autolaunch: that starts a bus
    // daemon of its own when none is running, and nothing on such a fresh bus holds the user's codes.
    if (!SessionBus::isAvailable()) {
        fallBack(QStringLiteral("no D-Bus session bus"));
        return false;
    }
    // Only now: a run without a session bus never maps libsecret and GIO at all.
    const std::expected<SecretApi, QString> lib = loadSecretApi(m_library);
    if (!lib) {
        fallBack(lib.error());
        return false;
    }
    m_worker = std::make_shared<SecretServiceWorker>(*lib);
    // The thread holds its own share of the worker, which keeps the worker alive if the destructor
    // detaches.
    m_thread = std::thread([worker = m_worker] { worker->run(); });
    // The first job connects; this one does nothing else.
    const Outcome outcome =
        perform({[](const SecretApi &, SecretService *, const SecretSchema *, GCancellable *) {
            return Outcome{std::optional<QString>{}};
        }});
    if (!outcome) {
        fallBack(outcome.error());
        return false;
    }
    m_connection = Connection::Connected;
    return true;
}

// Blocks the caller until the worker answers or the timeout passes. Needs `m_worker`, so it is
// called only once ensureConnected() has created it. For the first job the limit also covers
// connecting.
std::expected<std::optional<QString>, QString> SecretServiceCredentialStore::perform(SecretServiceCall call)
{
    auto job = std::make_shared<SecretServiceWorker::Job>(m_worker->lib(), std::move(call));
    std::future<Outcome> result = job->promise.get_future();
    m_worker->post(job);
    if (result.wait_for(m_callTimeout) == std::future_status::timeout) {
        // Asks the call to give up, without waiting for it to do so. The worker may still be busy,
        // which is why the destructor must not join from here on.
        job->lib.g_cancellable_cancel(job->cancellable);
        m_workerMayBeStuck = true;
        return std::unexpected(
            QStringLiteral("the Secret Service did not answer within %1 ms").arg(m_callTimeout.count()));
    }
    return result.get();
}

void SecretServiceCredentialStore::fallBack(const QString &reason)
{
    // Only the first reason is kept and printed, so the user sees the notice once.
    if (m_connection == Connection::Unavailable)
        return;
    m_connection = Connection::Unavailable;
    m_unavailableReason = reason;
    // Looked up under the texts' context (L10n's, a layer above), in the user's language.
    QTextStream(stdout)
        << QCoreApplication::translate(
               "L10n", "⚠️ 系统密钥环不可用，配对码只保存在本次运行的内存中：")
        << reason << Qt::endl;
}
