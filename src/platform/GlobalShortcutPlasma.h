#pragma once

#include "platform/GlobalShortcut.h"

#include <QDBusConnection>
#include <QStringList>

class QDBusPendingCallWatcher;

// Plasma's global shortcuts: registered with kglobalaccel on the session bus, which sends the
// press to this process as long as it runs. The calls never block: kglobalaccel is started on
// demand and may take a moment.
class GlobalShortcutPlasma : public GlobalShortcut
{
    Q_OBJECT
public:
    GlobalShortcutPlasma(const QDBusConnection &bus, const QString &actionName, QObject *parent = nullptr);
    ~GlobalShortcutPlasma() override;

    Kind kind() const override { return Kind::Plasma; }
    void bind(QKeyCombination keys) override;
    void unbind() override;

private Q_SLOTS:
    void onPressed(const QString &component, const QString &action, qlonglong timestamp);

private:
    void listenOn(const QString &componentPath);
    void stopListening();

    QDBusConnection m_bus;
    QStringList m_actionId;
    QString m_componentPath;
    // Counts the binds, so that the answer to one replaced since is dropped.
    quint64 m_generation = 0;
};
