#pragma once

#include <QString>

// What a polish request ended with. The composer treats `Unavailable` and `Failure` alike: it keeps
// the original text and shows the message.
struct PolishOutcome
{
    enum class Kind {
        // `text` is the polished text.
        Success,
        // Polishing cannot run here now; `text` tells the user why.
        Unavailable,
        // Nothing to polish, the model failed, or it answered nothing; `text` is the message.
        Failure,
        // The caller withdrew the request; there is nothing to apply and nothing to tell.
        Cancelled,
    };

    Kind kind = Kind::Failure;
    QString text;

    static PolishOutcome success(QString polished) { return {Kind::Success, std::move(polished)}; }
    static PolishOutcome unavailable(QString message) { return {Kind::Unavailable, std::move(message)}; }
    static PolishOutcome failure(QString message) { return {Kind::Failure, std::move(message)}; }
    static PolishOutcome cancelled() { return {Kind::Cancelled, {}}; }

    bool isSuccess() const { return kind == Kind::Success; }

    friend bool operator==(const PolishOutcome &, const PolishOutcome &) = default;
};
