/*
 * Finds an OpenAI-style model server over HTTP and sends it single chat prompts. survey() asks the
 * configured address, or else the fallback ones in order, through probe() and describeServer(),
 * and stops at the first with a usable model; resolve() turns what it found into a target or a
 * reason. ask() does this only when m_target is empty and otherwise posts straight to the
 * remembered server, so availability() and testRequest() are what renew it. Every exchange passes
 * through finish(), which bounds its time and size and obeys the stop token. The requests share
 * m_network, whose proxy is set for the address before it is asked.
 */
#include "platform/LocalModelServerClient.h"

#include "platform/Settings.h"
#include "platform/StoredSettings.h"

#include <QCoroNetworkReply>
#include <QHash>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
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
// Which program a server is, and which of its models embed, only adds to what the list says.
constexpr std::chrono::milliseconds kDetailsLimit = 3s;
// An error text from the server is shown inside a toast.
constexpr qsizetype kDetailLimit = 200;
constexpr qsizetype kReplyLimit = LocalModelServerClient::maxReplyBytes;

struct DeleteLater
{
    // Deferred, because finish() can be resumed from the reply's own finished signal, and a reply
    // must not be deleted while it is still emitting.
    void operator()(QObject *object) const { object->deleteLater(); }
};

// The outcome of one exchange. When timedOut, tooLarge or cancelled is set, `status` is empty, so
// callers must look at these flags before they read an empty status as "no server".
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
    // Declared first so that it goes last: the timer and the stop callback below, which both use
    // the reply, are destroyed before it is released.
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
        // A stop may be requested from another thread; posting to the reply makes the abort run in
        // the reply's thread. The call is dropped if the reply is deleted before it is delivered.
        QMetaObject::invokeMethod(
            r,
            [r, flag] {
                if (r->isFinished())
                    return;
                *flag = true;
                // The flag has to be set before this: abort() finishes the reply at once, and the
                // waiting coroutine may then read the result.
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
        // Asks for one byte more than still fits, so that going past the limit can be told from
        // just reaching it. With 10 bytes of room up to 11 are read: 10 fill the body exactly and
        // are fine, 11 make it too large and are cut back to the limit.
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
    // If stop was requested already, the callback runs right here in the constructor. It only
    // posts the abort, which is delivered once the coroutine waits and the event loop runs.
    const std::stop_callback onStop(stop, [&] { abortLater(&result.cancelled); });
    timer.start(limit);
    if (!r->isFinished())
        co_await r;
    // From here on the result is read and completed below, so neither the timer nor the read
    // handler may touch it any more.
    timer.stop();
    QObject::disconnect(r, &QIODevice::readyRead, nullptr, nullptr);

    result.error = r->error();
    result.errorString = r->errorString();
    const QVariant status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A status line that arrived before an abort does not count. A server that sends 200 and then
    // stalls past the limit gives timedOut with no status, not a success with half a body.
    if (status.isValid() && !result.timedOut && !result.cancelled && !result.tooLarge)
        result.status = status.toInt();
    result.reasonPhrase = r->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    // Takes what was still buffered when the reply finished and no readyRead handed over. After an
    // abort the reply is closed and there is nothing to read.
    if (!result.tooLarge && r->isOpen()) {
        result.body += r->read(kReplyLimit - result.body.size() + 1);
        if (result.body.size() > kReplyLimit) {
            result.body.truncate(kReplyLimit);
            result.tooLarge = true;
            // The status was stored above, before this last read showed the body to be too large;
            // it is taken back so that tooLarge means the same on both paths.
            result.status.reset();
        }
    }
    co_return result;
}

// Appends to the endpoint's path instead of resolving against it, which would replace the last
// segment: ".../v1" and "/models" give ".../v1/models". The endpoint must not end in a slash;
// parseEndpoint() sees to that for the configured one.
QUrl below(const QUrl &endpoint, const QString &tail)
{
    QUrl url = endpoint;
    url.setPath(endpoint.path() + tail);
    return url;
}

QString clipped(QString text)
{
    // Line breaks and runs of spaces become single spaces first, so the limit counts only what is
    // shown. A cut text is 201 characters long: 200 and the ellipsis.
    text = text.simplified();
    if (text.size() > kDetailLimit)
        text = text.left(kDetailLimit) + QChar(0x2026);
    return text;
}

// A body that is no JSON is shown as the server's words too, without its markup: proxies and
// frameworks answer errors with HTML pages.
QString plainTextOf(const QByteArray &body)
{
    // Only the first 4 * 200 + 1024 = 1824 bytes are looked at. That bounds the work of the
    // expressions below on a large error page and still leaves room for markup that is about to be
    // removed.
    QString text = QString::fromUtf8(body.left(4 * kDetailLimit + 1024));
    static const QRegularExpression blocks(u"<(script|style)[^>]*>.*?</\\1>"_s,
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tags(u"<[^>]*>"_s);
    // Scripts and styles go first, together with their content. If the plain tags were removed
    // before them, the code between the tags would stay behind as text.
    text.replace(blocks, u" "_s);
    text.replace(tags, u" "_s);
    // Entities are decoded only after the tags are gone, so an escaped "&lt;model&gt;" is kept and
    // shown as "<model>". "&amp;" comes last, or "&amp;lt;" would be decoded twice and end as "<"
    // instead of "&lt;".
    text.replace(u"&lt;"_s, u"<"_s).replace(u"&gt;"_s, u">"_s).replace(u"&quot;"_s, u"\""_s);
    text.replace(u"&#39;"_s, u"'"_s).replace(u"&nbsp;"_s, u" "_s).replace(u"&amp;"_s, u"&"_s);
    // Control characters would reach the label as they are.
    for (QChar &c : text) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            c = QLatin1Char(' ');
    }
    return clipped(text);
}

// OpenAI-style servers answer {"error": {"message": ...}}; some put a plain text under "error".
QString errorMessageIn(const QByteArray &body)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    // An empty body is no JSON either and ends here as an empty text.
    if (parseError.error != QJsonParseError::NoError)
        return plainTextOf(body);
    const QJsonObject object = document.object();
    const QJsonValue error = object.value(QLatin1String("error"));
    if (error.isString())
        return plainTextOf(error.toString().toUtf8());
    if (error.isObject())
        return plainTextOf(error.toObject().value(QLatin1String("message")).toString().toUtf8());
    // Last resort: a "message" at the top level. Without one the result is empty, and
    // describeStatus() falls back to the reason phrase.
    return plainTextOf(object.value(QLatin1String("message")).toString().toUtf8());
}

// Call only with a status present. A 404 whose body says {"error": "no such model"} gives "HTTP
// 404: no such model"; with an empty body it gives "HTTP 404 Not Found", if the server sent that
// phrase.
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
    // The status alone is not enough: a connection that breaks in the middle of the body keeps its
    // 200 but sets a network error.
    return result.status && *result.status >= 200 && *result.status < 300 &&
           result.error == QNetworkReply::NoError;
}

bool isLoopback(const QUrl &url)
{
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // The host is only parsed, not looked up. Any name other than "localhost" gives a null address
    // and counts as remote, even if it would resolve to this machine.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

QList<QUrl> LocalModelServerClient::defaultEndpoints()
{
    // The order matters: survey() asks them one after the other and takes the first with a usable
    // model. All three are loopback addresses, so useProxyFor() bypasses the proxy for them.
    return {QUrl(u"http://127.0.0.1:8080/v1"_s), QUrl(u"http://127.0.0.1:11434/v1"_s),
            QUrl(u"http://127.0.0.1:1234/v1"_s)};
}

LocalModelServerClient::LocalModelServerClient(Settings &settings, QList<QUrl> fallbackEndpoints)
    : m_settings(settings)
    , m_fallbackEndpoints(std::move(fallbackEndpoints))
{}

LocalModelServerClient::~LocalModelServerClient() = default;

int LocalModelServerClient::timeoutSeconds() const
{
    const auto &setting = StoredSettings::localModelTimeoutSeconds;
    const std::optional<int> seconds = setting.stored(m_settings);
    // A value that is stored but unusable is worth a warning; a setting that was simply not made
    // falls back to the default in silence.
    if (!seconds && setting.isStored(m_settings)) {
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

// Changes the shared m_network, so it applies to the requests started afterwards and has to be
// called again before another address is asked. describeServer() leaves it out because it stays on
// the host that probe() has just set it for.
void LocalModelServerClient::useProxyFor(const QUrl &url)
{
    // A proxy from the environment cannot reach this machine's loopback on our behalf.
    m_network.setProxy(isLoopback(url) ? QNetworkProxy(QNetworkProxy::NoProxy)
                                       : QNetworkProxy(QNetworkProxy::DefaultProxy));
}

std::optional<QUrl> LocalModelServerClient::parseEndpoint(const QString &text)
{
    // Strict mode rejects a malformed address instead of repairing it, so a typing error is
    // reported and not sent to some other place.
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

QString LocalModelServerClient::kindName(ModelServerKind kind)
{
    switch (kind) {
    case ModelServerKind::LlamaServer:
        return u"llama-server"_s;
    case ModelServerKind::Ollama:
        return u"Ollama"_s;
    case ModelServerKind::LmStudio:
        return u"LM Studio"_s;
    case ModelServerKind::Unknown:
        break;
    }
    return {};
}

// Two passes, so that a usable model at a later address beats an earlier server that cannot help.
// If the first address is loading and the second has a model, the second decides; if neither has
// one, the first that answered at all explains why. Null when no address answered or none was
// asked. The pointer leads into `answers` and is good only as long as the survey is.
const ModelServerAnswer *ModelServerSurvey::deciding() const
{
    for (const ModelServerAnswer &answer : answers) {
        if (answer.usableModel)
            return &answer;
    }
    for (const ModelServerAnswer &answer : answers) {
        if (answer.state != ModelServerAnswer::State::NoAnswer)
            return &answer;
    }
    return nullptr;
}

QCoro::Task<LanguageModelAvailability> LocalModelServerClient::availability(std::stop_token stop)
{
    const Resolution resolution = co_await resolveTarget(stop);
    // A survey cut short proves nothing about the servers, so the remembered target is left as it
    // was.
    if (stop.stop_requested())
        co_return std::unexpected(LanguageModelUnavailable(LanguageModelUnavailableReason::Other));
    if (!resolution) {
        // Forgotten, so that the next ask() looks for a server again instead of posting to one
        // that has just failed the check.
        m_target.reset();
        co_return std::unexpected(resolution.error());
    }
    m_target = *resolution;
    co_return LanguageModelAvailability{};
}

// Asks the addresses one at a time and stops at the first with a usable model, so `answers` may be
// shorter than `addresses`. It leaves m_target alone; keeping a result is up to the callers.
QCoro::Task<ModelServerSurvey> LocalModelServerClient::survey(std::stop_token stop)
{
    ModelServerSurvey result;
    const std::optional<QString> endpointText = StoredSettings::localModelEndpoint.stored(m_settings);
    // A configured address replaces the fallback ones; they are not tried after it fails. A blank
    // setting counts as none.
    if (endpointText && !endpointText->trimmed().isEmpty()) {
        const std::optional<QUrl> endpoint = parseEndpoint(*endpointText);
        if (!endpoint) {
            qCWarning(lcModel).noquote()
                << StoredSettings::localModelEndpoint.key() << "is not an http(s) URL:" << *endpointText;
            // No server is asked in this case. resolve() checks this field first and reports the
            // text as it was set.
            result.invalidEndpoint = endpointText->trimmed();
            co_return result;
        }
        result.addresses.append(*endpoint);
    } else {
        result.addresses = m_fallbackEndpoints;
    }

    std::optional<QString> model = StoredSettings::localModelName.stored(m_settings);
    if (model) {
        *model = model->trimmed();
        // A blank name means no wish, and probe() then picks a model itself.
        if (model->isEmpty())
            model.reset();
    }
    result.wantedModel = model;

    for (const QUrl &address : std::as_const(result.addresses)) {
        if (stop.stop_requested())
            break;
        result.answers.append(co_await probe(address, model, stop));
        if (result.answers.constLast().usableModel)
            break;
    }
    co_return result;
}

// Decides from the survey alone, without network access or state. The checks run from the most
// certain cause to the least: an unusable setting, no answer anywhere, a usable model, and last
// the reason the deciding server gives.
LocalModelServerClient::Resolution LocalModelServerClient::resolve(const ModelServerSurvey &survey)
{
    using Reason = LanguageModelUnavailableReason;
    if (survey.invalidEndpoint) {
        LanguageModelUnavailable why(Reason::InvalidEndpoint);
        why.detail = *survey.invalidEndpoint;
        return std::unexpected(why);
    }
    const ModelServerAnswer *answer = survey.deciding();
    if (!answer) {
        LanguageModelUnavailable why(Reason::NoServer);
        for (const QUrl &address : survey.addresses)
            why.addresses.append(address.toString());
        return std::unexpected(why);
    }
    if (answer->usableModel)
        return Target{answer->endpoint, *answer->usableModel};

    LanguageModelUnavailable why;
    why.addresses = QStringList{answer->endpoint.toString()};
    for (const ListedModel &listed : answer->models)
        why.listedModels.append(listed.id);
    switch (answer->state) {
    case ModelServerAnswer::State::Loading:
        why.reason = Reason::ModelNotReady;
        break;
    case ModelServerAnswer::State::Failed:
        // probe() leaves a detail only for an HTTP error status. A model list that was too large
        // or had no "data" array comes without one and is reported as Other.
        why.reason = answer->detail.isEmpty() ? Reason::Other : Reason::ServerError;
        why.detail = answer->detail;
        break;
    case ModelServerAnswer::State::Listed:
        // No model yet: Ollama before the first pull, a server still downloading.
        if (answer->models.isEmpty())
            why.reason = Reason::ModelNotReady;
        else if (survey.wantedModel) {
            why.reason = Reason::ModelMissing;
            why.model = *survey.wantedModel;
        } else {
            // With no model asked for, probe() takes the first that is not embedding-only, so a
            // list without a usable one holds nothing but embedding models.
            why.reason = Reason::NoChatModel;
        }
        break;
    // Not reached: deciding() passes over servers that gave no answer.
    case ModelServerAnswer::State::NoAnswer:
        break;
    }
    return std::unexpected(why);
}

// Gives the verdict on a survey the caller already has, so the servers need not be asked a second
// time. It does not change the target that ask() uses.
LanguageModelAvailability LocalModelServerClient::availabilityFrom(const ModelServerSurvey &survey)
{
    const Resolution resolution = resolve(survey);
    if (!resolution)
        return std::unexpected(resolution.error());
    return {};
}

QCoro::Task<LocalModelServerClient::Resolution> LocalModelServerClient::resolveTarget(std::stop_token stop)
{
    const ModelServerSurvey found = co_await survey(stop);
    co_return resolve(found);
}

namespace {

bool containsText(const QJsonArray &array, std::initializer_list<QLatin1String> words)
{
    // Whole words are compared, ignoring case. An element that is no string reads as empty text
    // and matches none of the words.
    for (const QJsonValue value : array) {
        const QString text = value.toString();
        for (const QLatin1String word : words) {
            if (text.compare(word, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

// Decided only from what the servers say of a model. An explicit list of capabilities or a type
// wins; then an encoder family (every BERT-like model only embeds); then the name, which for
// embedding models says so almost always ("nomic-embed-text", "text-embedding-3-small").
bool isEmbeddingOnly(const QString &id, const QJsonObject &entry, const QJsonObject &details)
{
    // The entry from the model list is heard before the server's own details, and the first object
    // that settles the question ends the search. Being able to chat outweighs embedding:
    // ["embedding", "completion"] is a chat model, while ["vision"] alone decides nothing and
    // leads on to the type.
    for (const QJsonObject &object : {entry, details}) {
        const QJsonArray capabilities = object.value(u"capabilities"_s).toArray();
        if (!capabilities.isEmpty()) {
            if (containsText(capabilities, {QLatin1String("completion"), QLatin1String("chat")}))
                return false;
            if (containsText(capabilities, {QLatin1String("embedding"), QLatin1String("embeddings")}))
                return true;
        }
        const QString type = object.value(u"type"_s).toString();
        if (type == QLatin1String("embeddings") || type == QLatin1String("embedding"))
            return true;
        if (type == QLatin1String("llm") || type == QLatin1String("vlm"))
            return false;
    }
    const QJsonObject ollama = details.value(u"details"_s).toObject();
    QJsonArray families = ollama.value(u"families"_s).toArray();
    // One list for both spellings. If there is no "family", the appended value reads as empty text
    // below and does no harm.
    families.append(ollama.value(u"family"_s));
    for (const QJsonValue family : std::as_const(families)) {
        if (family.toString().contains(QLatin1String("bert"), Qt::CaseInsensitive))
            return true;
    }
    return id.contains(QLatin1String("embed"), Qt::CaseInsensitive);
}

// "http://host:11434/v1" → "http://host:11434": where Ollama's and LM Studio's own APIs live.
std::optional<QUrl> originOf(const QUrl &endpoint)
{
    QString path = endpoint.path();
    if (!path.endsWith(QLatin1String("/v1")))
        return std::nullopt;
    path.chop(3);
    QUrl origin = endpoint;
    origin.setPath(path);
    return origin;
}

// The server's own entries by model id (Ollama's "name" and "model", LM Studio's "id").
QHash<QString, QJsonObject> entriesById(const QJsonArray &entries)
{
    // One entry can be filed under up to three ids, so a model is found by whichever its server
    // uses. If two entries share an id, the later one replaces the earlier.
    QHash<QString, QJsonObject> byId;
    for (const QJsonValue value : entries) {
        const QJsonObject entry = value.toObject();
        for (const char *field : {"id", "name", "model"}) {
            const QString id = entry.value(QLatin1String(field)).toString();
            if (!id.isEmpty())
                byId.insert(id, entry);
        }
    }
    return byId;
}

} // namespace

QCoro::Task<ModelServerAnswer> LocalModelServerClient::probe(QUrl endpoint, std::optional<QString> model,
                                                             std::stop_token stop)
{
    ModelServerAnswer answer;
    answer.endpoint = endpoint;
    QNetworkRequest request(below(endpoint, u"/models"_s));
    request.setRawHeader("Accept", "application/json");
    useProxyFor(endpoint);
    // The user's timeout can shorten this wait but not lengthen it: a setting of 5 seconds gives
    // 5, one of 60 gives 10.
    const std::chrono::milliseconds limit = std::min(timeout(), kModelListLimit);
    const HttpResult result = co_await finish(m_network.get(request), limit, stop);

    // Checked before the status, which finish() leaves empty here: this server did answer and must
    // not pass for an absent one.
    if (result.tooLarge) {
        answer.state = ModelServerAnswer::State::Failed;
        co_return answer;
    }
    if (!result.status)
        co_return answer;
    // llama-server says 503 until its model is loaded.
    if (*result.status == 503) {
        answer.state = ModelServerAnswer::State::Loading;
        co_return answer;
    }
    // Assumed until the reply proves to be a list: both returns that follow leave it at Failed,
    // the first with a detail and the second without.
    answer.state = ModelServerAnswer::State::Failed;
    if (!isSuccess(result)) {
        answer.detail = describeStatus(result);
        co_return answer;
    }
    const QJsonValue data = QJsonDocument::fromJson(result.body).object().value(QLatin1String("data"));
    if (!data.isArray())
        co_return answer;
    answer.state = ModelServerAnswer::State::Listed;
    const QJsonArray entries = data.toArray();
    for (const QJsonValue entry : entries) {
        const QString id = entry.toObject().value(QLatin1String("id")).toString();
        if (!id.isEmpty())
            answer.models.append(ListedModel{id, false});
        // One such entry is enough to name the server, and describeServer() then skips its two
        // extra requests.
        if (entry.toObject().value(QLatin1String("owned_by")).toString() == QLatin1String("llamacpp"))
            answer.kind = ModelServerKind::LlamaServer;
    }
    // The state stays Listed with no models, which resolve() reports as a model that is not ready
    // yet.
    if (answer.models.isEmpty())
        co_return answer;
    // Must finish before a model is chosen: it sets isEmbeddingOnly, which the choice without a
    // wanted model depends on.
    co_await describeServer(answer, entries, stop);

    if (model) {
        // Ollama lists "llama3.2:latest" for a model its users call "llama3.2".
        const QString tagged = *model + u":latest"_s;
        for (const ListedModel &listed : std::as_const(answer.models)) {
            if (listed.id == *model || listed.id == tagged) {
                // The id as the server lists it is kept, not the one the user typed, because ask()
                // sends it back to that server. A model asked for by name is taken even if it
                // looks embedding-only.
                answer.usableModel = listed.id;
                break;
            }
        }
    } else {
        for (const ListedModel &listed : std::as_const(answer.models)) {
            if (!listed.isEmbeddingOnly) {
                answer.usableModel = listed.id;
                break;
            }
        }
    }
    co_return answer;
}

// Fills in the server's kind and the embedding marks of its models. It writes through `answer`
// across suspension points, so the caller has to keep that object alive and await this task, as
// probe() does. A failed request here costs only detail; the models stay listed.
QCoro::Task<> LocalModelServerClient::describeServer(ModelServerAnswer &answer, QJsonArray listed,
                                                     std::stop_token stop)
{
    QHash<QString, QJsonObject> details;
    const std::optional<QUrl> origin = originOf(answer.endpoint);
    if (answer.kind == ModelServerKind::Unknown && origin) {
        // Ollama's model list carries each model's family; LM Studio's carries its type. Either
        // shape, and only it, names the server.
        const std::chrono::milliseconds limit = std::min(timeout(), kDetailsLimit);
        QNetworkRequest tags(below(*origin, u"/api/tags"_s));
        tags.setRawHeader("Accept", "application/json");
        const HttpResult ollama = co_await finish(m_network.get(tags), limit, stop);
        const QJsonValue models = QJsonDocument::fromJson(ollama.body).object().value(u"models"_s);
        if (isSuccess(ollama) && models.isArray()) {
            answer.kind = ModelServerKind::Ollama;
            details = entriesById(models.toArray());
        } else if (!stop.stop_requested()) {
            QNetworkRequest studio(below(*origin, u"/api/v0/models"_s));
            studio.setRawHeader("Accept", "application/json");
            const HttpResult lmStudio = co_await finish(m_network.get(studio), limit, stop);
            const QJsonArray data =
                QJsonDocument::fromJson(lmStudio.body).object().value(u"data"_s).toArray();
            // The empty list is ruled out separately because all_of() is true for it, and it would
            // name the server without any evidence.
            const bool typed =
                !data.isEmpty() && std::all_of(data.begin(), data.end(), [](const QJsonValue &v) {
                    return v.toObject().value(u"type"_s).isString();
                });
            if (isSuccess(lmStudio) && typed) {
                answer.kind = ModelServerKind::LmStudio;
                details = entriesById(data);
            }
        }
    }
    // Runs even when no server details were found: the list entry and the model's name can still
    // decide. An id that is not in a table yields an empty object, which says nothing either way.
    const QHash<QString, QJsonObject> entries = entriesById(listed);
    for (ListedModel &model : answer.models)
        model.isEmbeddingOnly = isEmbeddingOnly(model.id, entries.value(model.id), details.value(model.id));
}

QCoro::Task<LanguageModelAnswer> LocalModelServerClient::respond(QString prompt, std::stop_token stop)
{
    return ask(std::move(prompt), std::nullopt, std::move(stop));
}

QCoro::Task<LanguageModelAnswer> LocalModelServerClient::testRequest(std::stop_token stop)
{
    // Asked afresh: the settings may have changed a moment ago.
    m_target.reset();
    // The answer is held to 16 tokens, as the test only has to show that the model replies. The
    // target found on the way is kept, so later prompts go to the server that was tested.
    return ask(u"Reply with the single word OK."_s, 16, std::move(stop));
}

// Sends one prompt to the remembered target, or finds one first. A known target is not probed
// again, so a server that has gone away since shows up as a failed request. Such a failure leaves
// m_target as it is.
QCoro::Task<LanguageModelAnswer> LocalModelServerClient::ask(QString prompt, std::optional<int> maxTokens,
                                                             std::stop_token stop)
{
    LanguageModelError error;
    if (!m_target) {
        const Resolution resolution = co_await resolveTarget(stop);
        // Checked before the resolution, since a survey that was stopped early can look like
        // having no server and would be reported as Unavailable.
        if (stop.stop_requested()) {
            error.kind = LanguageModelError::Kind::Cancelled;
            co_return std::unexpected(error);
        }
        if (!resolution) {
            error.kind = LanguageModelError::Kind::Unavailable;
            error.unavailable = resolution.error();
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
    if (maxTokens)
        body.insert(u"max_tokens"_s, *maxTokens);

    QNetworkRequest request(below(target.endpoint, u"/chat/completions"_s));
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    request.setRawHeader("Accept", "application/json");
    useProxyFor(target.endpoint);
    // Read once, so the limit that is applied and the number reported in a TimedOut error agree
    // even if the setting changes during the wait.
    const int seconds = timeoutSeconds();
    const QByteArray payload = QJsonDocument(body).toJson(QJsonDocument::Compact);
    // With a target already known, this is the first check of the token; it keeps a withdrawn
    // prompt from being sent at all.
    if (stop.stop_requested()) {
        error.kind = LanguageModelError::Kind::Cancelled;
        co_return std::unexpected(error);
    }
    const HttpResult result =
        co_await finish(m_network.post(request, payload), std::chrono::seconds(seconds), stop);

    // This check and the next two must come before the one for an empty status: finish() clears
    // the status in all three cases, and they would otherwise be reported as plain network
    // failures.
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
        // The kind stays at its default, Failed. This is the case of a refused or broken
        // connection, where only Qt's own text tells what happened.
        error.detail = clipped(result.errorString);
        co_return std::unexpected(error);
    }
    if (!isSuccess(result)) {
        // A 2xx status gets this far only with a network error, such as a connection lost in
        // mid-body. The body is then part of an answer and no error message, so Qt's text is used
        // in its place.
        error.detail = *result.status >= 200 && *result.status < 300 ? clipped(result.errorString)
                                                                     : describeStatus(result);
        co_return std::unexpected(error);
    }

    const QJsonArray choices = QJsonDocument::fromJson(result.body).object().value(u"choices"_s).toArray();
    const QJsonValue answer =
        choices.isEmpty() ? QJsonValue(QJsonValue::Undefined) : choices.at(0).toObject().value(u"message"_s);
    const QJsonValue content = answer.toObject().value(u"content"_s);
    // A message whose content is null or absent counts as an empty answer. Content of another
    // type, such as an array, is unreadable, and so is a body that is no JSON or has no choices,
    // because `answer` is then no object.
    if (!answer.isObject() || !(content.isString() || content.isNull() || content.isUndefined())) {
        error.kind = LanguageModelError::Kind::UnreadableAnswer;
        co_return std::unexpected(error);
    }
    co_return stripLeadingReasoning(content.toString());
}

// Removes one reasoning block, and only at the very start; the same tag further on is part of the
// answer. For "\n<think>a</think>Hi" `start` is 1, the closing tag is found at 9 and is 8 long, so
// the text from 17 on, "Hi", is returned.
QString LocalModelServerClient::stripLeadingReasoning(const QString &answer)
{
    qsizetype start = 0;
    while (start < answer.size() && answer.at(start).isSpace())
        ++start;
    for (const QLatin1String tag :
         {QLatin1String("think"), QLatin1String("thinking"), QLatin1String("reasoning")}) {
        // The ">" belongs to the match, so "<thinking>" is not taken for "<think>" and cut at the
        // wrong closing tag.
        const QString open = u"<"_s + tag + u">"_s;
        if (!QStringView(answer).sliced(start).startsWith(open))
            continue;
        const QString close = u"</"_s + tag + u">"_s;
        const qsizetype end = answer.indexOf(close, start + open.size());
        // A block that is not closed means the answer ended while the model was still reasoning,
        // so there is nothing to show but an empty text.
        if (end < 0)
            return {};
        return answer.sliced(end + close.size());
    }
    return answer;
}
