#pragma once

#include "platform/LanguageModel.h"

#include <QObject>
#include <QStringList>

// A language model for the composer's tests: always available, answers with `answer` after the
// test releases it (or at once).
class FakeLanguageModel : public QObject, public LanguageModel
{
    Q_OBJECT
public:
    LanguageModelAvailability available = {};
    LanguageModelAnswer answer = QStringLiteral("polished text");
    bool holdAnswers = false;
    QStringList prompts;

    QCoro::Task<LanguageModelAvailability> availability() override;
    QCoro::Task<LanguageModelAnswer> respond(QString prompt) override;

    void release() { Q_EMIT released(); }

Q_SIGNALS:
    void released();
};
