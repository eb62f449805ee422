#pragma once

#include <QList>
#include <QObject>

#include <memory>

class QSocketNotifier;

// Turns signals that ask the process to end (SIGTERM from a session's shutdown, SIGINT from a
// terminal, SIGHUP at logout) into a Qt signal on the event loop of the thread that made the watch,
// so that they can take the same way out as the Quit command. The handler only writes the signal's
// number into a pipe; everything else happens on the event loop. A signal the process was started
// with ignored (nohup) stays ignored. One watch at a time: a newer one takes the signals over and
// hands them back when it goes.
class UnixSignalWatch : public QObject
{
    Q_OBJECT
public:
    explicit UnixSignalWatch(const QList<int> &signalNumbers, QObject *parent = nullptr);
    // Puts back the handlers that were there before.
    ~UnixSignalWatch() override;

    // False when the pipe or a handler could not be set up; the signals then keep their handlers.
    bool isWatching() const { return m_notifier != nullptr; }

Q_SIGNALS:
    void received(int signalNumber);

private:
    struct Previous;

    void restoreHandlers();
    void drain();

    int m_readFd = -1;
    int m_writeFd = -1;
    int m_replacedWriteFd = -1;
    QSocketNotifier *m_notifier = nullptr;
    std::unique_ptr<Previous> m_previous;
};
