#pragma once

#include "platform/LocalModelServerClient.h"
#include "viewmodels/TaskHandle.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class Settings;

// Which model server polishing uses, which model and how long an answer may take: the settings,
// written at once, and what the servers say about them (the addresses tried, which one answered,
// the models it lists, a test request).
class ModelServerPreferences : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString endpoint READ endpoint NOTIFY settingsChanged)
    Q_PROPERTY(QString modelName READ modelName NOTIFY settingsChanged)
    Q_PROPERTY(int timeoutSeconds READ timeoutSeconds NOTIFY settingsChanged)
    Q_PROPERTY(QString endpointError READ endpointError NOTIFY endpointErrorChanged)
    Q_PROPERTY(bool isSurveying READ isSurveying NOTIFY surveyChanged)
    Q_PROPERTY(QString serverSummary READ serverSummary NOTIFY surveyChanged)
    Q_PROPERTY(bool isTesting READ isTesting NOTIFY testChanged)
    Q_PROPERTY(QString testResult READ testResult NOTIFY testChanged)
public:
    // One address and what it said, for people.
    struct AddressRow
    {
        QString address;
        QString status;
        // This server's model would be used, or it is the one that explains why none can.
        bool isDeciding = false;

        friend bool operator==(const AddressRow &, const AddressRow &) = default;
    };

    // `client` asks the servers; it reads the same settings as the polisher's, so a change here
    // counts for the next polish.
    ModelServerPreferences(Settings &settings, LocalModelServerClient &client, QObject *parent = nullptr);
    ~ModelServerPreferences() override;

    static int minimumTimeoutSeconds();
    static int maximumTimeoutSeconds();

    // The address set by hand; empty means the usual local addresses are tried.
    QString endpoint() const;
    bool isAutomatic() const { return endpoint().isEmpty(); }
    // Empty: the server's first chat model.
    QString modelName() const;
    int timeoutSeconds() const;
    // Why the address last typed was not taken; empty when it was.
    QString endpointError() const { return m_endpointError; }

    bool isSurveying() const { return m_isSurveying; }
    // "Ollama at http://127.0.0.1:11434/v1", "no server answered", ...; empty before the first look.
    QString serverSummary() const { return m_serverSummary; }
    QList<AddressRow> addresses() const { return m_addresses; }
    // What the deciding server lists.
    QList<ListedModel> models() const { return m_models; }

    bool isTesting() const { return m_isTesting; }
    bool testSucceeded() const { return m_testSucceeded; }
    QString testResult() const { return m_testResult; }

    // Empty text goes back to the usual addresses; anything else must be an http(s) URL or it is
    // refused (endpointError says why) and the setting stays as it was.
    bool setEndpoint(const QString &text);
    void setModelName(const QString &name);
    void setTimeoutSeconds(int seconds);
    // Asks the servers again.
    void refresh();
    // Sends a tiny request and reports the time it took or the error.
    void test();

Q_SIGNALS:
    void settingsChanged();
    void endpointErrorChanged();
    void surveyChanged();
    void testChanged();

private:
    QCoro::Task<> surveyTask(TaskHandle handle);
    QCoro::Task<> testTask(TaskHandle handle);
    void setEndpointError(const QString &message);

    Settings &m_settings;
    LocalModelServerClient &m_client;
    std::optional<TaskHandle> m_surveyTask;
    std::optional<TaskHandle> m_testTask;
    QString m_endpointError;
    bool m_isSurveying = false;
    QString m_serverSummary;
    QList<AddressRow> m_addresses;
    QList<ListedModel> m_models;
    bool m_isTesting = false;
    bool m_testSucceeded = false;
    QString m_testResult;
};
