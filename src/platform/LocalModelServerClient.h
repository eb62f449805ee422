#pragma once

#include "platform/LanguageModel.h"

#include <QJsonArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

class Settings;

// Which program a model server is, as far as its answers show it.
enum class ModelServerKind { Unknown, LlamaServer, Ollama, LmStudio };

// One model a server lists.
struct ListedModel
{
    QString id;
    // The server's own fields say it only makes embeddings (it cannot chat); such a model is
    // never taken without being asked for by name.
    bool isEmbeddingOnly = false;

    friend bool operator==(const ListedModel &, const ListedModel &) = default;
};

// What one address said when asked for its models.
struct ModelServerAnswer
{
    enum class State {
        // Nothing answered (refused, unreachable, no reply in time).
        NoAnswer,
        // A model list came back (possibly empty).
        Listed,
        // The server says its model is still loading.
        Loading,
        // The server answered with an error or something that is no model list; see `detail`.
        Failed,
    };

    QUrl endpoint;
    State state = State::NoAnswer;
    ModelServerKind kind = ModelServerKind::Unknown;
    QList<ListedModel> models;
    // The model a request here would use: the one asked for, or the first chat model.
    std::optional<QString> usableModel;
    QString detail;
};

// The addresses asked for their models, in order, and what each said. Asking stops at the first
// that has a usable model.
struct ModelServerSurvey
{
    // Every address that would be tried, in order (the set one, or the usual local ones).
    QList<QUrl> addresses;
    // The answers of those asked, in the same order.
    QList<ModelServerAnswer> answers;
    // The endpoint setting when it is no http(s) URL; nothing is asked then.
    std::optional<QString> invalidEndpoint;
    // The model asked for by name, if any.
    std::optional<QString> wantedModel;

    // The answer with a usable model, else the first server that answered at all (it explains
    // why it cannot serve); nullptr when nothing answered.
    const ModelServerAnswer *deciding() const;
};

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

    // llama-server's, Ollama's and LM Studio's default addresses, in that order.
    static QList<QUrl> defaultEndpoints();

    // `fallbackEndpoints` are tried in order when no endpoint is set; tests pass their own.
    explicit LocalModelServerClient(Settings &settings, QList<QUrl> fallbackEndpoints = defaultEndpoints());
    ~LocalModelServerClient() override;

    QCoro::Task<LanguageModelAvailability> availability(std::stop_token stop) override;
    QCoro::Task<LanguageModelAnswer> respond(QString prompt, std::stop_token stop) override;

    // Asks the addresses in turn for their models, as a polish would, and tells what each said.
    QCoro::Task<ModelServerSurvey> survey(std::stop_token stop);
    // A request of a few tokens to the model a polish would use: proof that it answers.
    QCoro::Task<LanguageModelAnswer> testRequest(std::stop_token stop);
    // What a polish would find after this survey: ready, or why not.
    static LanguageModelAvailability availabilityFrom(const ModelServerSurvey &survey);
    // The model server whose answer this is, for people ("Ollama"); empty when unknown.
    static QString kindName(ModelServerKind kind);
    // The endpoint setting as a URL, or nothing when it is no http(s) URL with a host.
    static std::optional<QUrl> parseEndpoint(const QString &text);

    // Many local models think aloud first ("<think>…</think>"); one such leading block is not part
    // of the answer. An unclosed block means the model never got past its reasoning: no answer.
    static QString stripLeadingReasoning(const QString &answer);

private:
    struct Target
    {
        QUrl endpoint;
        QString model;
    };
    using Resolution = std::expected<Target, LanguageModelUnavailable>;

    QCoro::Task<Resolution> resolveTarget(std::stop_token stop);
    static Resolution resolve(const ModelServerSurvey &survey);
    QCoro::Task<ModelServerAnswer> probe(QUrl endpoint, std::optional<QString> model, std::stop_token stop);
    // Asks the server's own API (Ollama's, LM Studio's) what it is and which models embed.
    QCoro::Task<> describeServer(ModelServerAnswer &answer, QJsonArray listed, std::stop_token stop);
    QCoro::Task<LanguageModelAnswer> ask(QString prompt, std::optional<int> maxTokens, std::stop_token stop);
    std::chrono::milliseconds timeout() const;
    int timeoutSeconds() const;
    void useProxyFor(const QUrl &url);

    Settings &m_settings;
    QList<QUrl> m_fallbackEndpoints;
    QNetworkAccessManager m_network;
    // Where the last availability check found a usable model; respond() asks there.
    std::optional<Target> m_target;
};
