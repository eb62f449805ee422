#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QCommandLineParser;
class TolvaneApp;

// Hidden options for checking a launch on a virtual display, where nobody looks at the screen:
//   --screenshot-after MS:PATH  (repeatable) MS milliseconds after the composer first appears,
//                               writes a PNG of the composer window, as its widgets paint it
//                               (splash included), to PATH and, beside it as
//                               PATH.json, what the shell shows (splash, window, title, editor text,
//                               placeholder and focus, the attached photo's title, send button
//                               text and tooltip,
//                               keep-on-top button state and tooltip, the Qt platform)
//   --quit-after MS             quits MS milliseconds after the composer first appears
class LaunchProbe : public QObject
{
    Q_OBJECT
public:
    struct Shot
    {
        int afterMs = 0;
        QString path;
    };

    static constexpr QLatin1StringView kShotOption{"screenshot-after"};
    static constexpr QLatin1StringView kQuitOption{"quit-after"};

    // Defined apart (LaunchProbeOptions.cpp): the program reads the options before the composer
    // is loaded.
    static void addOptions(QCommandLineParser &parser);
    // Null when none of the options was given; a malformed value ends the process with a message.
    static std::unique_ptr<LaunchProbe> fromParser(const QCommandLineParser &parser, TolvaneApp &shell);

    LaunchProbe(TolvaneApp &shell, QList<Shot> shots, std::optional<int> quitAfterMs,
                QObject *parent = nullptr);

    // Starts the clocks; call right after the shell has shown the composer.
    void start();

private:
    void take(const Shot &shot, int attempt);
    void writeReport(const QString &path) const;

    TolvaneApp &m_shell;
    QList<Shot> m_shots;
    std::optional<int> m_quitAfterMs;
};
