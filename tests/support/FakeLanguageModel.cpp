#include "FakeLanguageModel.h"

#include <QCoroSignal>

QCoro::Task<LanguageModelAvailability> FakeLanguageModel::availability()
{
    // Copies: returning a member from a coroutine would move it out.
    LanguageModelAvailability result = available;
    co_return result;
}

QCoro::Task<LanguageModelAnswer> FakeLanguageModel::respond(QString prompt)
{
    prompts.append(prompt);
    if (holdAnswers)
        co_await qCoro(this, &FakeLanguageModel::released);
    LanguageModelAnswer result = answer;
    co_return result;
}
