#pragma once

#include <QKeyCombination>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QDBusConnection;

// One key combination that brings the composer forward from anywhere on the desktop, bound
// through whatever the desktop offers: kglobalaccel on Plasma, a custom keyboard shortcut in
// GNOME's settings, a key grab on the root window of other X11 desktops. Wayland compositors
// without either of the first two bind the program themselves (see the README).
class GlobalShortcut : public QObject
{
    Q_OBJECT
public:
    enum class Kind { Plasma, Gnome, X11 };
    enum class Failure {
        // Another program or the desktop already holds the combination.
        Taken,
        // The desktop has no way for it (GNOME without its settings daemon's schema, say) or the
        // combination cannot be bound (no Ctrl, Alt or Super; a key without a name there).
        Unsupported,
        // The desktop did not answer or said no.
        Refused,
    };
    Q_ENUM(Failure)

    // The back-end this session's desktop has, or null. `actionName` is what the desktop's
    // shortcut settings list the binding as.
    static std::unique_ptr<GlobalShortcut> forDesktop(const QDBusConnection &bus, const QString &actionName);

    ~GlobalShortcut() override;

    virtual Kind kind() const = 0;
    // Binds `keys`, replacing what this back-end bound before. Success or failure comes later,
    // as bound() or failed().
    virtual void bind(QKeyCombination keys) = 0;
    // Removes the binding (nothing happens when there is none).
    virtual void unbind() = 0;

    // Whether a combination can be global at all: it needs Ctrl, Alt or Super (a plain or
    // shifted key would be taken from every text field), and a key the desktops have a name for.
    static bool isBindable(QKeyCombination keys);
    // The X keysym of a key, as every back-end's desktop names keys.
    static std::optional<quint32> keysym(Qt::Key key);
    // GTK's accelerator text ("<Control><Alt>m"), empty when the key has no name.
    static QString acceleratorText(QKeyCombination keys);

Q_SIGNALS:
    void bound();
    void failed(GlobalShortcut::Failure failure);
    // The combination was pressed, and the press reached this process.
    void activated();

protected:
    explicit GlobalShortcut(QObject *parent = nullptr);
};
