/*
 * Keeps the model server settings and runs two cancellable coroutines that question the servers: a
 * survey of the addresses and a test request. A changed address or model name is stored, announced
 * and followed by a new survey, while a changed timeout is only stored and announced. Starting a
 * run cancels the previous one of its kind, and a coroutine that resumes cancelled, or after its
 * object is gone, publishes nothing. A finished test starts a survey too.
 */
#include "viewmodels/ModelServerPreferences.h"

#include "platform/Settings.h"
#include "platform/StoredSettings.h"
#include "services/L10n.h"
#include "services/MomentPolisher.h"
#include "viewmodels/Observable.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QPointer>

namespace {

// A kind without a name gets a generic word, so the sentences built around it have no gap.
QString serverName(ModelServerKind kind)
{
    const QString name = LocalModelServerClient::kindName(kind);
    return name.isEmpty() ? L10n::tr("模型服务") : name;
}

QString statusOf(const ModelServerAnswer &answer)
{
    switch (answer.state) {
    case ModelServerAnswer::State::NoAnswer:
        return L10n::tr("没有回应");
    case ModelServerAnswer::State::Listed:
        return L10n::format("%@ 已回应", {serverName(answer.kind)});
    case ModelServerAnswer::State::Loading:
        return L10n::tr("已回应，模型仍在加载");
    case ModelServerAnswer::State::Failed:
        // An error without detail is worded as an unrecognisable answer rather than ending in a
        // bare colon.
        if (answer.detail.isEmpty())
            return L10n::tr("已回应，但回答无法识别");
        return L10n::format("已回应，但出错：%@", {answer.detail});
    }
    return {};
}

} // namespace

ModelServerPreferences::ModelServerPreferences(Settings &settings, LocalModelServerClient &client,
                                               QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_client(client)
{}

ModelServerPreferences::~ModelServerPreferences()
{
    // Their requests end now; the tasks find this gone through QPointer.
    if (m_surveyTask)
        m_surveyTask->cancel();
    if (m_testTask)
        m_testTask->cancel();
}

int ModelServerPreferences::minimumTimeoutSeconds()
{
    // The bounds are dereferenced unchecked, so this setting must keep declaring them;
    // setTimeoutSeconds() clamps to the same pair.
    return StoredSettings::localModelTimeoutSeconds.bounds()->first;
}

int ModelServerPreferences::maximumTimeoutSeconds()
{
    return StoredSettings::localModelTimeoutSeconds.bounds()->second;
}

QString ModelServerPreferences::endpoint() const
{
    // Trimmed on reading as well, so a stored value of nothing but spaces counts as empty and
    // isAutomatic() holds.
    return StoredSettings::localModelEndpoint.value(m_settings).trimmed();
}

QString ModelServerPreferences::modelName() const
{
    return StoredSettings::localModelName.value(m_settings).trimmed();
}

int ModelServerPreferences::timeoutSeconds() const
{
    return StoredSettings::localModelTimeoutSeconds.value(m_settings);
}

void ModelServerPreferences::setEndpointError(const QString &message)
{
    assignAndNotify(this, m_endpointError, message, &ModelServerPreferences::endpointErrorChanged);
}

// Returns false only for a refused address; text that changes nothing still returns true, but
// without settingsChanged or a new survey.
bool ModelServerPreferences::setEndpoint(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        setEndpointError({});
        if (!StoredSettings::localModelEndpoint.isStored(m_settings))
            return true;
        StoredSettings::localModelEndpoint.remove(m_settings);
    } else {
        const std::optional<QUrl> url = LocalModelServerClient::parseEndpoint(trimmed);
        if (!url) {
            setEndpointError(
                L10n::tr("请输入以 http:// 或 https:// 开头的网址，例如 http://127.0.0.1:8080/v1"));
            return false;
        }
        // Cleared before the comparison below, so entering the current address again after a
        // refused one still removes the message.
        setEndpointError({});
        const QString normalised = url->toString();
        // The parsed form is compared, because that is what gets stored; the raw text could differ
        // from it and still mean the same address.
        if (StoredSettings::localModelEndpoint.stored(m_settings) == normalised)
            return true;
        StoredSettings::localModelEndpoint.setValue(m_settings, normalised);
    }
    Q_EMIT settingsChanged();
    refresh();
    return true;
}

void ModelServerPreferences::setModelName(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed == modelName())
        return;
    if (trimmed.isEmpty())
        StoredSettings::localModelName.remove(m_settings);
    else
        StoredSettings::localModelName.setValue(m_settings, trimmed);
    Q_EMIT settingsChanged();
    refresh();
}

void ModelServerPreferences::setTimeoutSeconds(int seconds)
{
    // With bounds of 5 and 600, for example, 1000 would be stored as 600.
    const int bounded = std::clamp(seconds, minimumTimeoutSeconds(), maximumTimeoutSeconds());
    if (StoredSettings::localModelTimeoutSeconds.stored(m_settings) == bounded)
        return;
    StoredSettings::localModelTimeoutSeconds.setValue(m_settings, bounded);
    Q_EMIT settingsChanged();
}

void ModelServerPreferences::refresh()
{
    if (m_surveyTask)
        m_surveyTask->cancel();
    // The cancelled run keeps its own handle, so a fresh one here lets the two be told apart.
    // Earlier rows and summary stay visible until the new survey ends.
    m_surveyTask = TaskHandle();
    m_isSurveying = true;
    Q_EMIT surveyChanged();
    // Passed by value: the coroutine resets m_surveyTask when it finishes and must not be left
    // holding a reference into it.
    surveyTask(*m_surveyTask);
}

QCoro::Task<> ModelServerPreferences::surveyTask(TaskHandle handle)
{
    QPointer<ModelServerPreferences> self(this);
    const ModelServerSurvey survey = co_await m_client.survey(handle.token());
    // The object is tested before any member is touched. A superseded run must stop here too, or
    // it would reset the handle that now belongs to its successor.
    if (!self || handle.isCancelled())
        co_return;
    m_surveyTask.reset();
    m_isSurveying = false;

    m_addresses.clear();
    // Points into the local survey, so it is valid only within this coroutine; the rows and models
    // kept below are copies.
    const ModelServerAnswer *deciding = survey.deciding();
    for (qsizetype i = 0; i < survey.addresses.size(); ++i) {
        AddressRow row;
        row.address = survey.addresses.at(i).toString();
        // Answers pair with addresses by index and may be fewer: with three addresses and two
        // answers, the third row is shown as not tried.
        if (i < survey.answers.size()) {
            row.status = statusOf(survey.answers.at(i));
            row.isDeciding = deciding == &survey.answers.at(i);
        } else {
            row.status = L10n::tr("未尝试（前面的地址已回应）");
        }
        m_addresses.append(row);
    }
    m_models = deciding ? deciding->models : QList<ListedModel>();

    const LanguageModelAvailability availability = LocalModelServerClient::availabilityFrom(survey);
    // An invalid endpoint skips the general "no server" text so that its specific reason is shown.
    // The last branch reads error(), so availabilityFrom() must not report success for an invalid
    // endpoint without a deciding answer.
    if (availability && deciding) {
        m_serverSummary = L10n::format("%@ 位于 %@，润色使用模型 %@",
                                       {serverName(deciding->kind), deciding->endpoint.toString(),
                                        deciding->usableModel.value_or(QString())});
    } else if (!deciding && !survey.invalidEndpoint) {
        m_serverSummary = L10n::tr("没有模型服务回应");
    } else {
        m_serverSummary = MomentPolisher::unavailableMessage(availability.error());
    }
    Q_EMIT surveyChanged();
}

void ModelServerPreferences::test()
{
    if (m_testTask)
        m_testTask->cancel();
    m_testTask = TaskHandle();
    m_isTesting = true;
    // Unlike a survey, a new test replaces the previous result at once, so an old success is not
    // shown beside a running test.
    m_testResult = L10n::tr("正在测试…");
    m_testSucceeded = false;
    Q_EMIT testChanged();
    testTask(*m_testTask);
}

QCoro::Task<> ModelServerPreferences::testTask(TaskHandle handle)
{
    QPointer<ModelServerPreferences> self(this);
    QElapsedTimer clock;
    clock.start();
    const LanguageModelAnswer answer = co_await m_client.testRequest(handle.token());
    // As in surveyTask(), a run that was replaced must not clear the newer handle or overwrite its
    // result.
    if (!self || handle.isCancelled())
        co_return;
    m_testTask.reset();
    m_isTesting = false;
    m_testSucceeded = answer.has_value();
    if (answer) {
        // Wall time for the whole awaited request: 1534 ms is shown as 1.5, with the locale's
        // decimal separator.
        const double seconds = double(clock.elapsed()) / 1000.0;
        m_testResult = L10n::format("模型已作答，用时 %@ 秒", {QLocale().toString(seconds, 'f', 1)});
    } else {
        m_testResult = MomentPolisher::errorDescription(answer.error());
    }
    Q_EMIT testChanged();
    // The test may have found the server the last look missed, or lost it.
    refresh();
}
