#pragma once

#include "platform/LanguageModel.h"

#include <QObject>
#include <QStringList>

// A language model for the composer's tests: always available, answers with `answer` after the
// test releases it (or at once). A held answer that was asked to stop ends as `Cancelled`.
class FakeLanguageModel : public QObject, public LanguageModel
{
    Q_OBJECT
public:
    LanguageModelAvailability available = {};
    LanguageModelAnswer answer = QStringLiteral("polished text");
    bool holdAnswers = false;
    QStringList prompts;
    // Requests that were asked to stop while the model was still on them.
    int stopsSeen = 0;

    QCoro::Task<LanguageModelAvailability> availability(std::stop_token stop) override;
    QCoro::Task<LanguageModelAnswer> respond(QString prompt, std::stop_token stop) override;

    void release() { Q_EMIT released(); }

Q_SIGNALS:
    void released();
};
