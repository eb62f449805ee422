#include "FakeLanguageModel.h"

#include <QCoroSignal>

QCoro::Task<LanguageModelAvailability> FakeLanguageModel::availability(std::stop_token)
{
    // Copies: returning a member from a coroutine would move it out.
    LanguageModelAvailability result = available;
    co_return result;
}

QCoro::Task<LanguageModelAnswer> FakeLanguageModel::respond(QString prompt, std::stop_token stop)
{
    prompts.append(prompt);
    bool stopped = false;
    if (holdAnswers) {
        // The held answer still waits for release(): a second emission of the signal would
        // resume this request twice.
        const std::stop_callback onStop(stop, [this, &stopped] {
            ++stopsSeen;
            stopped = true;
        });
        co_await qCoro(this, &FakeLanguageModel::released);
    }
    if (stopped)
        co_return std::unexpected(LanguageModelError{LanguageModelError::Kind::Cancelled, {}, 0, {}});
    LanguageModelAnswer result = answer;
    co_return result;
}
