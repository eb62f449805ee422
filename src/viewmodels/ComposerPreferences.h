#pragma once

#include "platform/GlobalShortcut.h"

#include <QKeySequence>
#include <QObject>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>

class Settings;
class XdgAutostart;

// The colour scheme the user chose: the desktop's, or one of the two whatever the desktop says.
enum class ColorSchemeChoice { FollowDesktop, Light, Dark };

// The stored names: "system", "light", "dark".
QString toRawValue(ColorSchemeChoice choice);
std::optional<ColorSchemeChoice> colorSchemeChoiceFromRawValue(const QString &raw);

// What the user sets once and keeps: the window on top of others, sending the queue by itself
// when the phone comes online and the colour scheme (kept in the settings), and starting in the
// tray at login (kept in the desktop's autostart folder, the one place the session reads it from).
class ComposerPreferences : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isKeptOnTop READ isKeptOnTop WRITE setIsKeptOnTop NOTIFY isKeptOnTopChanged)
    Q_PROPERTY(bool canKeepOnTop READ canKeepOnTop WRITE setCanKeepOnTop NOTIFY canKeepOnTopChanged)
    Q_PROPERTY(bool autoFlushOnConnect READ autoFlushOnConnect WRITE setAutoFlushOnConnect NOTIFY
                   autoFlushOnConnectChanged)
    Q_PROPERTY(bool canStartAtLogin READ canStartAtLogin CONSTANT)
    Q_PROPERTY(bool startsAtLogin READ startsAtLogin WRITE setStartsAtLogin NOTIFY startsAtLoginChanged)
    Q_PROPERTY(ColorSchemeChoice colorSchemeChoice READ colorSchemeChoice WRITE setColorSchemeChoice NOTIFY
                   colorSchemeChoiceChanged)
    Q_PROPERTY(bool hasGlobalShortcut READ hasGlobalShortcut NOTIFY hasGlobalShortcutChanged)
    Q_PROPERTY(bool globalShortcutEnabled READ globalShortcutEnabled WRITE setGlobalShortcutEnabled NOTIFY
                   globalShortcutChanged)
    Q_PROPERTY(QKeySequence globalShortcutKeys READ globalShortcutKeys WRITE setGlobalShortcutKeys NOTIFY
                   globalShortcutChanged)
public:
    // Starting at login goes through the current user's autostart folder.
    explicit ComposerPreferences(Settings &settings, QObject *parent = nullptr);
    ComposerPreferences(Settings &settings, const XdgAutostart &autostart, QObject *parent = nullptr);
    ~ComposerPreferences() override;

    bool isKeptOnTop() const { return m_isKeptOnTop; }
    // Refused while the window cannot be kept on top: nothing shows as kept on top that is not.
    void setIsKeptOnTop(bool value);
    // Whether the windowing system lets the app keep its window above others. Wayland
    // compositors decide the stacking order themselves and ignore a client's request.
    static bool canKeepOnTopOn(QStringView platformName);
    // Decided at construction from the running platform; the window under test may set it.
    bool canKeepOnTop() const { return m_canKeepOnTop; }
    // Turning it off lets the window go back among the others.
    void setCanKeepOnTop(bool value);
    // Why the keep-on-top control is off, for its tooltip.
    static QString keepOnTopUnavailableText();
    bool autoFlushOnConnect() const;
    void setAutoFlushOnConnect(bool value);

    // Decided once at launch: false in a sandbox or where the autostart folder cannot be written,
    // and then the choice is not offered at all.
    bool canStartAtLogin() const { return m_canStartAtLogin; }
    bool startsAtLogin() const { return m_startsAtLogin; }
    // Writes or removes the autostart entry. A failure leaves the state as the folder has it
    // and reports itself through startsAtLoginFailed.
    void setStartsAtLogin(bool value);
    // Reads the entry again: the desktop's own settings may have changed it meanwhile.
    void refreshStartsAtLogin();

    // An unknown stored name follows the desktop.
    ColorSchemeChoice colorSchemeChoice() const;
    void setColorSchemeChoice(ColorSchemeChoice choice);

    // Whether this desktop lets the app bind a global shortcut; the shell says so once it knows.
    bool hasGlobalShortcut() const { return m_hasGlobalShortcut; }
    void setHasGlobalShortcut(bool value);
    bool globalShortcutEnabled() const;
    void setGlobalShortcutEnabled(bool value);
    // The stored combination, or the default where the stored one cannot be bound.
    QKeySequence globalShortcutKeys() const;
    // Keeps the first combination of `keys`; one that cannot be global (no Ctrl, Alt or Super)
    // is refused with a toast and the stored one stays.
    void setGlobalShortcutKeys(const QKeySequence &keys);
    // The desktop would not bind it: said in a toast, and the shortcut is off, so the menu and
    // Preferences never show one that does not work. Off is stored only where the failure answers
    // a change made in this run; the bind at launch of the stored choice is off for this run only.
    void reportGlobalShortcutFailure(GlobalShortcut::Failure failure);

    // The file these settings are kept in, as About names it.
    QString settingsFileName() const;

Q_SIGNALS:
    void isKeptOnTopChanged();
    void canKeepOnTopChanged();
    void autoFlushOnConnectChanged();
    void startsAtLoginChanged();
    void colorSchemeChoiceChanged();
    void hasGlobalShortcutChanged();
    void globalShortcutChanged();
    // A toast's text, as startsAtLoginFailed.
    void globalShortcutFailed(const QString &message);
    // A toast's text: what could not be done, and why.
    void startsAtLoginFailed(const QString &message);

private:
    Settings &m_settings;
    std::unique_ptr<XdgAutostart> m_autostart;
    bool m_isKeptOnTop = false;
    bool m_canKeepOnTop = true;
    bool m_canStartAtLogin = false;
    bool m_startsAtLogin = false;
    bool m_hasGlobalShortcut = false;
    // Whether the shortcut was turned on or off or given other keys since launch.
    bool m_globalShortcutChangedThisRun = false;
    // The stored shortcut could not be bound at launch: off until turned on again.
    bool m_globalShortcutFailedAtLaunch = false;
};
