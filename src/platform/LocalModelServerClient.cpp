#include "platform/LocalModelServerClient.h"

#include "platform/Settings.h"
#include "platform/StoredSettings.h"

#include <QCoroNetworkReply>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <algorithm>
#include <memory>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcModel, "tolvane.localModel")

// Listing the models is quick on every server we know, even while one loads (it says 503 then);
// a server that sits on this request is as good as absent.
constexpr std::chrono::milliseconds kModelListLimit = 10s;
// An error text from the server is shown inside a toast.
constexpr qsizetype kDetailLimit = 200;
constexpr qsizetype kReplyLimit = LocalModelServerClient::maxReplyBytes;

struct DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};

struct HttpResult
{
    // Empty when no HTTP answer came back at all (refused, unreachable, timed out, cut off).
    std::optional<int> status;
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorString;
    QString reasonPhrase;
    bool timedOut = false;
    // The body went past maxReplyBytes; `body` holds only what came before.
    bool tooLarge = false;
    bool cancelled = false;
};

// Waits for the reply, reading its body as it arrives. The reply is aborted, and its connection
// dropped, when the time limit passes, the body grows past maxReplyBytes or `stop` is requested.
QCoro::Task<HttpResult> finish(QNetworkReply *rawReply, std::chrono::milliseconds limit, std::stop_token stop)
{
    const std::unique_ptr<QNetworkReply, DeleteLater> reply(rawReply);
    QNetworkReply *const r = reply.get();
    HttpResult result;
    // Qt stops taking bytes from the server while this much is unread: a fast sender cannot pile
    // up more than the limit between two of the handler's reads.
    r->setReadBufferSize(kReplyLimit + 1);
    // Queued: abort() finishes the reply at once, and this coroutine must not resume (and destroy
    // what the signal handlers use) from inside one of the reply's own signals. Once the reply has
    // finished, the coroutine may be gone: the flag is touched only before that.
    const auto abortLater = [r](bool *flag) {
        QMetaObject::invokeMethod(
            r,
            [r, flag] {
                if (r->isFinished())
                    return;
                *flag = true;
                r->abort();
            },
            Qt::QueuedConnection);
    };
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, r, [&] { abortLater(&result.timedOut); });
    QObject::connect(r, &QIODevice::readyRead, r, [&] {
        if (result.tooLarge)
            return;
        result.body += r->read(kReplyLimit - result.body.size() + 1);
        if (result.body.size() > kReplyLimit) {
            result.body.truncate(kReplyLimit);
            // Marked now, so nothing more is appended while the abort is on its way.
            result.tooLarge = true;
            QMetaObject::invokeMethod(
                r,
                [r] {
                    if (!r->isFinished())
                        r->abort();
                },
                Qt::QueuedConnection);
        }
    });
    const std::stop_callback onStop(stop, [&] { abortLater(&result.cancelled); });
    timer.start(limit);
    if (!r->isFinished())
        co_await r;
    timer.stop();
    QObject::disconnect(r, &QIODevice::readyRead, nullptr, nullptr);

    result.error = r->error();
    result.errorString = r->errorString();
    const QVariant status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && !result.timedOut && !result.cancelled && !result.tooLarge)
        result.status = status.toInt();
    result.reasonPhrase = r->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    if (!result.tooLarge && r->isOpen()) {
        result.body += r->read(kReplyLimit - result.body.size() + 1);
        if (result.body.size() > kReplyLimit) {
            result.body.truncate(kReplyLimit);
            result.tooLarge = true;
            result.status.reset();
        }
    }
    co_return result;
}

std::optional<QUrl> parseEndpoint(const QString &text)
{
    QUrl url(text.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty())
        return std::nullopt;
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path);
    return url;
}

QUrl below(const QUrl &endpoint, const QString &tail)
{
    QUrl url = endpoint;
    url.setPath(endpoint.path() + tail);
    return url;
}

QString clipped(QString text)
{
    text = text.simplified();
    if (text.size() > kDetailLimit)
        text = text.left(kDetailLimit) + QChar(0x2026);
    return text;
}

// OpenAI-style servers answer {"error": {"message": ...}}; some put a plain text under "error".
QString errorMessageIn(const QByteArray &body)
{
    const QJsonObject object = QJsonDocument::fromJson(body).object();
    const QJsonValue error = object.value(QLatin1String("error"));
    if (error.isString())
        return clipped(error.toString());
    if (error.isObject())
        return clipped(error.toObject().value(QLatin1String("message")).toString());
    return clipped(object.value(QLatin1String("message")).toString());
}

QString describeStatus(const HttpResult &result)
{
    QString text = u"HTTP "_s + QString::number(*result.status);
    const QString message = errorMessageIn(result.body);
    if (!message.isEmpty())
        text += u": "_s + message;
    else if (!result.reasonPhrase.isEmpty())
        text += QLatin1Char(' ') + clipped(result.reasonPhrase);
    return text;
}

bool isSuccess(const HttpResult &result)
{
    return result.status && *result.status >= 200 && *result.status < 300 &&
           result.error == QNetworkReply::NoError;
}

bool isLoopback(const QUrl &url)
{
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

QList<QUrl> LocalModelServerClient::defaultEndpoints()
{
    return {QUrl(u"http://127.0.0.1:8080/v1"_s), QUrl(u"http://127.0.0.1:11434/v1"_s)};
}

LocalModelServerClient::LocalModelServerClient(Settings &defaults, QList<QUrl> fallbackEndpoints)
    : m_defaults(defaults)
    , m_fallbackEndpoints(std::move(fallbackEndpoints))
{}

LocalModelServerClient::~LocalModelServerClient() = default;

int LocalModelServerClient::timeoutSeconds() const
{
    const auto &setting = StoredSettings::localModelTimeoutSeconds;
    const std::optional<int> seconds = setting.stored(m_defaults);
    if (!seconds && setting.isStored(m_defaults)) {
        qCWarning(lcModel).noquote() << setting.key() << "is not a number of seconds from"
                                     << setting.bounds()->first << "to" << setting.bounds()->second
                                     << "- using" << setting.defaultValue();
    }
    return seconds.value_or(setting.defaultValue());
}

std::chrono::milliseconds LocalModelServerClient::timeout() const
{
    return std::chrono::seconds(timeoutSeconds());
}

void LocalModelServerClient::useProxyFor(const QUrl &url)
{
    // A proxy from the environment cannot reach this machine's loopback on our behalf.
    m_network.setProxy(isLoopback(url) ? QNetworkProxy(QNetworkProxy::NoProxy)
                                       : QNetworkProxy(QNetworkProxy::DefaultProxy));
}

QCoro::Task<LanguageModelAvailability> LocalModelServerClient::availability(std::stop_token stop)
{
    const Resolution resolution = co_await resolveTarget(stop);
    if (stop.stop_requested())
        co_return std::unexpected(LanguageModelUnavailableReason::Other);
    if (!resolution) {
        m_target.reset();
        co_return std::unexpected(resolution.error());
    }
    m_target = *resolution;
    co_return LanguageModelAvailability{};
}

QCoro::Task<LocalModelServerClient::Resolution> LocalModelServerClient::resolveTarget(std::stop_token stop)
{
    QList<QUrl> candidates;
    const std::optional<QString> endpointText = StoredSettings::localModelEndpoint.stored(m_defaults);
    if (endpointText && !endpointText->trimmed().isEmpty()) {
        const std::optional<QUrl> endpoint = parseEndpoint(*endpointText);
        if (!endpoint) {
            qCWarning(lcModel).noquote()
                << StoredSettings::localModelEndpoint.key() << "is not an http(s) URL:" << *endpointText;
            co_return std::unexpected(LanguageModelUnavailableReason::Other);
        }
        candidates.append(*endpoint);
    } else {
        candidates = m_fallbackEndpoints;
    }

    std::optional<QString> model = StoredSettings::localModelName.stored(m_defaults);
    if (model) {
        *model = model->trimmed();
        if (model->isEmpty())
            model.reset();
    }

    // The first server that answers at all tells why it cannot serve, unless a later one can.
    std::optional<LanguageModelUnavailableReason> firstAnswer;
    for (const QUrl &candidate : std::as_const(candidates)) {
        if (stop.stop_requested())
            break;
        const Resolution resolution = co_await probe(candidate, model, stop);
        if (resolution)
            co_return resolution;
        if (resolution.error() != LanguageModelUnavailableReason::NoServer && !firstAnswer)
            firstAnswer = resolution.error();
    }
    co_return std::unexpected(firstAnswer.value_or(LanguageModelUnavailableReason::NoServer));
}

QCoro::Task<LocalModelServerClient::Resolution>
LocalModelServerClient::probe(QUrl endpoint, std::optional<QString> model, std::stop_token stop)
{
    QNetworkRequest request(below(endpoint, u"/models"_s));
    request.setRawHeader("Accept", "application/json");
    useProxyFor(endpoint);
    const std::chrono::milliseconds limit = std::min(timeout(), kModelListLimit);
    const HttpResult result = co_await finish(m_network.get(request), limit, stop);

    if (result.tooLarge)
        co_return std::unexpected(LanguageModelUnavailableReason::Other);
    if (!result.status)
        co_return std::unexpected(LanguageModelUnavailableReason::NoServer);
    // llama-server says 503 until its model is loaded.
    if (*result.status == 503)
        co_return std::unexpected(LanguageModelUnavailableReason::ModelNotReady);
    if (!isSuccess(result))
        co_return std::unexpected(LanguageModelUnavailableReason::Other);

    const QJsonDocument document = QJsonDocument::fromJson(result.body);
    const QJsonValue data = document.object().value(QLatin1String("data"));
    if (!data.isArray())
        co_return std::unexpected(LanguageModelUnavailableReason::Other);
    QStringList ids;
    for (const QJsonValue entry : data.toArray()) {
        const QString id = entry.toObject().value(QLatin1String("id")).toString();
        if (!id.isEmpty())
            ids.append(id);
    }
    // No model yet (Ollama before the first pull) or not the one asked for (still downloading).
    if (ids.isEmpty())
        co_return std::unexpected(LanguageModelUnavailableReason::ModelNotReady);
    if (!model)
        co_return Target{endpoint, ids.constFirst()};
    // Ollama lists "llama3.2:latest" for a model its users call "llama3.2".
    const QString tagged = *model + u":latest"_s;
    for (const QString &id : std::as_const(ids)) {
        if (id == *model || id == tagged)
            co_return Target{endpoint, id};
    }
    co_return std::unexpected(LanguageModelUnavailableReason::ModelNotReady);
}

QCoro::Task<LanguageModelAnswer> LocalModelServerClient::respond(QString prompt, std::stop_token stop)
{
    LanguageModelError error;
    if (!m_target) {
        const Resolution resolution = co_await resolveTarget(stop);
        if (stop.stop_requested()) {
            error.kind = LanguageModelError::Kind::Cancelled;
            co_return std::unexpected(error);
        }
        if (!resolution) {
            error.kind = LanguageModelError::Kind::Unavailable;
            error.reason = resolution.error();
            co_return std::unexpected(error);
        }
        m_target = *resolution;
    }
    const Target target = *m_target;

    // Only the model and the prompt: sampling and length are left to the server's defaults.
    QJsonObject message;
    message.insert(u"role"_s, u"user"_s);
    message.insert(u"content"_s, prompt);
    QJsonObject body;
    body.insert(u"model"_s, target.model);
    body.insert(u"messages"_s, QJsonArray{message});
    body.insert(u"stream"_s, false);

    QNetworkRequest request(below(target.endpoint, u"/chat/completions"_s));
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    request.setRawHeader("Accept", "application/json");
    useProxyFor(target.endpoint);
    const int seconds = timeoutSeconds();
    const QByteArray payload = QJsonDocument(body).toJson(QJsonDocument::Compact);
    if (stop.stop_requested()) {
        error.kind = LanguageModelError::Kind::Cancelled;
        co_return std::unexpected(error);
    }
    const HttpResult result =
        co_await finish(m_network.post(request, payload), std::chrono::seconds(seconds), stop);

    if (result.cancelled) {
        error.kind = LanguageModelError::Kind::Cancelled;
        co_return std::unexpected(error);
    }
    if (result.tooLarge) {
        error.kind = LanguageModelError::Kind::AnswerTooLong;
        co_return std::unexpected(error);
    }
    if (result.timedOut) {
        error.kind = LanguageModelError::Kind::TimedOut;
        error.timeoutSeconds = seconds;
        co_return std::unexpected(error);
    }
    if (!result.status) {
        error.detail = clipped(result.errorString);
        co_return std::unexpected(error);
    }
    if (!isSuccess(result)) {
        error.detail = *result.status >= 200 && *result.status < 300 ? clipped(result.errorString)
                                                                     : describeStatus(result);
        co_return std::unexpected(error);
    }

    const QJsonArray choices = QJsonDocument::fromJson(result.body).object().value(u"choices"_s).toArray();
    const QJsonValue answer =
        choices.isEmpty() ? QJsonValue(QJsonValue::Undefined) : choices.at(0).toObject().value(u"message"_s);
    const QJsonValue content = answer.toObject().value(u"content"_s);
    if (!answer.isObject() || !(content.isString() || content.isNull() || content.isUndefined())) {
        error.kind = LanguageModelError::Kind::UnreadableAnswer;
        co_return std::unexpected(error);
    }
    co_return stripLeadingReasoning(content.toString());
}

QString LocalModelServerClient::stripLeadingReasoning(const QString &answer)
{
    qsizetype start = 0;
    while (start < answer.size() && answer.at(start).isSpace())
        ++start;
    for (const QLatin1String tag :
         {QLatin1String("think"), QLatin1String("thinking"), QLatin1String("reasoning")}) {
        const QString open = u"<"_s + tag + u">"_s;
        if (!QStringView(answer).sliced(start).startsWith(open))
            continue;
        const QString close = u"</"_s + tag + u">"_s;
        const qsizetype end = answer.indexOf(close, start + open.size());
        if (end < 0)
            return {};
        return answer.sliced(end + close.size());
    }
    return answer;
}
