#pragma once

#include "platform/LanguageModel.h"

#include <QList>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

class Settings;

// The language model of a model server on this machine that speaks the OpenAI-compatible
// chat-completions API (llama-server, Ollama, LM Studio, ...). Which server and which model come
// from the settings (StoredSettings::localModel…; the endpoint is a base URL such as
// "http://127.0.0.1:8080/v1", and "/models" and "/chat/completions" go after it); without them the usual
// local addresses are tried and the server's first model is taken. Everything is asynchronous on the caller's
// thread: nothing here blocks.
class LocalModelServerClient final : public LanguageModel
{
public:
    // Most bytes read of any reply. A moment's rewrite is a few kilobytes; a server that sends on
    // past this is cut off at once rather than read (and parsed, and shown) in full.
    static constexpr qsizetype maxReplyBytes = qsizetype{256} * 1024;

    // llama-server's and Ollama's default addresses, in that order.
    static QList<QUrl> defaultEndpoints();

    // `fallbackEndpoints` are tried in order when no endpoint is set; tests pass their own.
    explicit LocalModelServerClient(Settings &defaults, QList<QUrl> fallbackEndpoints = defaultEndpoints());
    ~LocalModelServerClient() override;

    QCoro::Task<LanguageModelAvailability> availability(std::stop_token stop) override;
    QCoro::Task<LanguageModelAnswer> respond(QString prompt, std::stop_token stop) override;

    // Many local models think aloud first ("<think>…</think>"); one such leading block is not part
    // of the answer. An unclosed block means the model never got past its reasoning: no answer.
    static QString stripLeadingReasoning(const QString &answer);

private:
    struct Target
    {
        QUrl endpoint;
        QString model;
    };
    using Resolution = std::expected<Target, LanguageModelUnavailableReason>;

    QCoro::Task<Resolution> resolveTarget(std::stop_token stop);
    QCoro::Task<Resolution> probe(QUrl endpoint, std::optional<QString> model, std::stop_token stop);
    std::chrono::milliseconds timeout() const;
    int timeoutSeconds() const;
    void useProxyFor(const QUrl &url);

    Settings &m_defaults;
    QList<QUrl> m_fallbackEndpoints;
    QNetworkAccessManager m_network;
    // Where the last availability check found a usable model; respond() asks there.
    std::optional<Target> m_target;
};
