#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <expected>
#include <stop_token>

// Why the language model cannot take a request right now.
enum class LanguageModelUnavailableReason {
    // Nothing answered where a model server was expected.
    NoServer,
    // A server answered but its model is still loading, or the model to use is not (yet) there.
    ModelNotReady,
    // Any other answer that makes the model unusable (an unexpected reply).
    Other,
    // The server lists models, but not the one asked for.
    ModelMissing,
    // The server lists only models that cannot chat (embeddings).
    NoChatModel,
    // The server answered the model list with an error of its own.
    ServerError,
    // The address set for the server is no http(s) URL.
    InvalidEndpoint,
};

// Why no model can take a request, with what the servers said: enough for a message that names
// the addresses and the models.
struct LanguageModelUnavailable
{
    // Implicit: a reason alone is a complete (if terse) account.
    LanguageModelUnavailable(LanguageModelUnavailableReason why = LanguageModelUnavailableReason::Other)
        : reason(why)
    {}

    LanguageModelUnavailableReason reason;
    // NoServer: every address tried, in order; otherwise the one whose answer this is.
    QStringList addresses;
    // ModelMissing: the model asked for.
    QString model;
    // ModelMissing, NoChatModel: what the server lists.
    QStringList listedModels;
    // ServerError: the server's own message (bounded, plain text); InvalidEndpoint: the setting.
    QString detail;

    friend bool operator==(const LanguageModelUnavailable &, const LanguageModelUnavailable &) = default;
};

// A failed request, as facts; the service layer turns it into the user's words.
struct LanguageModelError
{
    enum class Kind {
        // The network or the server failed; `detail` says how, in their words.
        Failed,
        // No answer within `timeoutSeconds`.
        TimedOut,
        // The server answered with something that is not a chat completion.
        UnreadableAnswer,
        // There was no model to ask; `reason` says why.
        Unavailable,
        // The answer went past the most the client reads; it was not taken.
        AnswerTooLong,
        // The caller withdrew the request; the server's connection has been dropped.
        Cancelled,
    };

    Kind kind = Kind::Failed;
    QString detail;
    int timeoutSeconds = 0;
    LanguageModelUnavailable unavailable;

    friend bool operator==(const LanguageModelError &, const LanguageModelError &) = default;
};

using LanguageModelAvailability = std::expected<void, LanguageModelUnavailable>;
using LanguageModelAnswer = std::expected<QString, LanguageModelError>;

// A text model that answers one prompt at a time. Each request stands alone: nothing said in one
// carries over to the next. A stop request ends a call soon, with nothing more read from the model:
// `respond` then fails with `Cancelled`.
class LanguageModel
{
public:
    virtual ~LanguageModel();

    virtual QCoro::Task<LanguageModelAvailability> availability(std::stop_token stop) = 0;
    // One answer to one prompt, with the model's own generation defaults.
    virtual QCoro::Task<LanguageModelAnswer> respond(QString prompt, std::stop_token stop) = 0;
};
