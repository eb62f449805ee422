#pragma once

#include <QCoroTask>
#include <QDBusContext>
#include <QObject>
#include <QString>
#include <QStringList>

class InstanceHost;

// app.tolvane.Tolvane1 at /app/tolvane/Tolvane: what the command line can do, for other programs
// on the session bus. Callers are trusted no further than the command line: the moment goes
// through the same checks.
class DBusInterface : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "app.tolvane.Tolvane1")
public:
    explicit DBusInterface(InstanceHost &host, QObject *parent = nullptr);

public Q_SLOTS:
    Q_SCRIPTABLE void ShowComposer();
    Q_SCRIPTABLE void Quit();
    // Gives the outcome ("delivered", "queued" or "refused") and the line the command line
    // prints. Answered once the moment is delivered, queued or refused.
    Q_SCRIPTABLE void SendMoment(const QString &text, const QString &photoPath, bool showOnCard,
                                 QString &outcome, QString &message);
    // Shows the composer with the files (absolute paths) attached or inserted, never sent. Gives
    // the refusals, one per file not taken, once the photo is in.
    Q_SCRIPTABLE QStringList OpenFiles(const QStringList &paths);

private:
    QCoro::Task<> answerOpen(QDBusMessage call, QStringList paths);
    QCoro::Task<> answerSend(QDBusMessage call, QString text, QString photoPath, bool isProfessionalInterest);

    InstanceHost &m_host;
};
