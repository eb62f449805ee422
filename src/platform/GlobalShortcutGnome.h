#pragma once

#include "platform/GlobalShortcut.h"

#include <QCoroTask>
#include <QStringList>

// GNOME's global shortcuts: a custom keyboard shortcut in the settings daemon's media-keys
// settings, as GNOME's own Settings makes one, whose command starts the program; a start while
// the composer runs hands over to it, which comes forward. Written with the `gsettings` tool, so
// the settings go through whatever back-end the session has (dconf) without loading GIO's
// modules into the composer.
class GlobalShortcutGnome : public GlobalShortcut
{
    Q_OBJECT
public:
    explicit GlobalShortcutGnome(const QString &actionName, QObject *parent = nullptr);
    ~GlobalShortcutGnome() override;

    Kind kind() const override { return Kind::Gnome; }
    void bind(QKeyCombination keys) override;
    void unbind() override;

    // The shortcut's folder in the settings.
    static QString bindingPath();
    // What the shortcut runs: the bare name where the session finds this program by it.
    static QString commandFor(const QString &binary);

private:
    QCoro::Task<> writeWhileDirty();
    // Static: it runs on after the back-end is gone, so that a binding is never left half made.
    static QCoro::Task<std::optional<Failure>> write(std::optional<QKeyCombination> keys, QString actionName);
    // The gsettings command lines that make the settings hold `keys` (or no shortcut), given the
    // list of custom shortcuts as it is.
    static QList<QStringList> writeSteps(std::optional<QKeyCombination> keys, QStringList paths,
                                         const QString &actionName);

    QString m_actionName;
    std::optional<QKeyCombination> m_wanted;
    bool m_isDirty = false;
    bool m_isWriting = false;
};
