#pragma once

#include "support/LoopbackHttpServer.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <chrono>

class QTcpSocket;

// An OpenAI-compatible model server on a random loopback port, in the test's own event loop. It
// answers GET /v1/models and POST /v1/chat/completions; the switches make it misbehave.
class FakeModelServer : public QObject
{
    Q_OBJECT
public:
    explicit FakeModelServer(QObject *parent = nullptr);

    // "http://127.0.0.1:<port>/v1"
    QUrl baseUrl() const;
    // A loopback URL on which nothing listens.
    static QUrl deadUrl();

    // The ids GET /v1/models lists; empty for a server without a model. Default: "fake-model".
    void setModels(const QStringList &ids) { m_models = ids; }
    // Status of GET /v1/models (503 while a model loads); non-200 replies carry an error body.
    void setModelsStatus(int status) { m_modelsStatus = status; }
    void setModelsNeverAnswer(bool on) { m_modelsNeverAnswer = on; }
    // The "owned_by" of every listed model ("llamacpp" as llama-server says).
    void setOwnedBy(const QString &owner) { m_ownedBy = owner; }
    // Answers Ollama's GET /api/tags with these entries ({"name", "details": {"family"}}), as
    // Ollama does beside /v1.
    void setOllamaTags(const QJsonArray &models)
    {
        m_ollamaTags = models;
        m_answersOllama = true;
    }
    // Answers LM Studio's GET /api/v0/models with these entries ({"id", "type"}).
    void setLmStudioModels(const QJsonArray &models)
    {
        m_lmStudioModels = models;
        m_answersLmStudio = true;
    }

    // The answer's choices[0].message.content. Default: "polished".
    void setContent(const QString &content) { m_content = content; }
    // A whole 200 body instead of a built one.
    void setChatRawBody(const QByteArray &body) { m_chatRawBody = body; }
    // An error status with its body.
    void setChatError(int status, const QByteArray &body)
    {
        m_chatStatus = status;
        m_chatErrorBody = body;
    }
    // Accepts the request and never replies.
    void setChatNeverAnswer(bool on) { m_chatNeverAnswer = on; }
    // Closes the connection without a reply.
    void setChatDropConnection(bool on) { m_chatDrop = on; }
    // A 200 answer whose content is `bytes` letters, written only as fast as the client takes
    // them (never held in memory at once); with an `interval`, one letter per interval instead.
    void setChatStreamedContent(qint64 bytes, std::chrono::milliseconds interval = {})
    {
        m_streamBytes = bytes;
        m_streamInterval = interval;
    }

    int modelsRequestCount() const { return m_modelsRequests; }
    int chatRequestCount() const { return m_chatRequests; }
    // Streamed answers the client hung up on before their end. Safe to read from another thread.
    int chatAbandonedByClient() const { return m_chatAbandoned; }
    QByteArray lastChatRequestBody() const { return m_lastChatBody; }
    QJsonObject lastChatRequest() const;

private:
    void handle(QTcpSocket *socket, const QByteArray &method, const QByteArray &path, const QByteArray &body);
    static void reply(QTcpSocket *socket, int status, const QByteArray &body);
    void stream(QTcpSocket *socket);

    LoopbackHttpServer m_server;
    QStringList m_models{QStringLiteral("fake-model")};
    int m_modelsStatus = 200;
    bool m_modelsNeverAnswer = false;
    QString m_ownedBy = QStringLiteral("owner");
    QJsonArray m_ollamaTags;
    bool m_answersOllama = false;
    QJsonArray m_lmStudioModels;
    bool m_answersLmStudio = false;
    QString m_content = QStringLiteral("polished");
    QByteArray m_chatRawBody;
    int m_chatStatus = 200;
    QByteArray m_chatErrorBody;
    bool m_chatNeverAnswer = false;
    bool m_chatDrop = false;
    qint64 m_streamBytes = -1;
    std::chrono::milliseconds m_streamInterval{0};
    std::atomic<int> m_chatAbandoned = 0;
    int m_modelsRequests = 0;
    int m_chatRequests = 0;
    QByteArray m_lastChatBody;
};
