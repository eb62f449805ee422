#pragma once

#include "platform/LanguageModel.h"
#include "services/L10n.h"
#include "services/PolishOutcome.h"
#include "services/PolishVocabulary.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <stop_token>

// Rewrites a moment with the language model in the style and level the phone chose. It holds no
// state of its own, so overlapping requests do not disturb each other; the app shell creates the
// one instance and hands it to the composer.
class MomentPolisher
{
public:
    using LanguageCodeSource = std::function<QString()>;

    // `languageCode` tells the prompt's language at the time of each request.
    explicit MomentPolisher(LanguageModel &model,
                            LanguageCodeSource languageCode = &L10n::currentSystemLanguageCode);

    // A rewrite longer than this is no rewrite of a moment of at most 720 characters; it is
    // refused rather than put into the editor.
    static constexpr qsizetype kMaxPolishedLength = 100'000;

    // Never fails: every failure is an outcome with a message for the user. A stop request ends
    // the model's request at once, and the outcome is `Cancelled`.
    QCoro::Task<PolishOutcome> polish(QString body, PersonalStyle style, PolishLevel level,
                                      std::stop_token stop = {});

    static QString buildPrompt(const QString &text, PersonalStyle style, PolishLevel level,
                               const QString &langCode);
    static QString unavailableMessage(const LanguageModelUnavailable &unavailable);
    // The text that fills "端侧润色失败：%@".
    static QString errorDescription(const LanguageModelError &error);
    // The message for an answer past what the composer takes.
    static QString tooLongMessage();
    // Trims the answer and strips the prefixes models like to put before it, in one pass.
    static QString sanitize(const QString &answer);

private:
    LanguageModel &m_model;
    LanguageCodeSource m_languageCode;
};
