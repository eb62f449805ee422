#include "FakeLanguageModel.h"

#include <QCoroSignal>

QCoro::Task<LanguageModelAvailability> FakeLanguageModel::availability()
{
    co_return available;
}

QCoro::Task<LanguageModelAnswer> FakeLanguageModel::respond(QString prompt)
{
    prompts.append(prompt);
    if (holdAnswers)
        co_await qCoro(this, &FakeLanguageModel::released);
    co_return answer;
}
