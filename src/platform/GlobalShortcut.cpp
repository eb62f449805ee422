/*
 * Picks the way to register a global shortcut that suits the running desktop, and translates Qt
 * key combinations into the forms X and GTK-style accelerators use. forDesktop() makes the one
 * implementation that fits, or none. keysym() decides which keys are supported, isBindable() adds
 * the demand for a modifier, and acceleratorText() spells a combination out. The last two rest on
 * the same key ranges and table, so a key added to one form must be added to the other.
 */
#include "platform/GlobalShortcut.h"

#include "platform/CurrentDesktop.h"
#include "platform/GlobalShortcutGnome.h"
#include "platform/GlobalShortcutPlasma.h"
#include "platform/GlobalShortcutX11.h"

#include <QGuiApplication>

#include <array>

using namespace Qt::StringLiterals;

namespace {

// One supported key in its three forms: keysym() reads the number, acceleratorText() the name.
struct NamedKey
{
    Qt::Key key;
    quint32 keysym;
    const char *name;
};

// The keys beyond letters, digits and function keys, by their X names.
constexpr std::array kNamedKeys{
    NamedKey{Qt::Key_Space, 0x20, "space"},
    NamedKey{Qt::Key_Return, 0xff0d, "Return"},
    NamedKey{Qt::Key_Enter, 0xff8d, "KP_Enter"},
    NamedKey{Qt::Key_Tab, 0xff09, "Tab"},
    NamedKey{Qt::Key_Backspace, 0xff08, "BackSpace"},
    NamedKey{Qt::Key_Insert, 0xff63, "Insert"},
    NamedKey{Qt::Key_Delete, 0xffff, "Delete"},
    NamedKey{Qt::Key_Home, 0xff50, "Home"},
    NamedKey{Qt::Key_End, 0xff57, "End"},
    NamedKey{Qt::Key_PageUp, 0xff55, "Page_Up"},
    NamedKey{Qt::Key_PageDown, 0xff56, "Page_Down"},
    NamedKey{Qt::Key_Left, 0xff51, "Left"},
    NamedKey{Qt::Key_Up, 0xff52, "Up"},
    NamedKey{Qt::Key_Right, 0xff53, "Right"},
    NamedKey{Qt::Key_Down, 0xff54, "Down"},
    NamedKey{Qt::Key_Print, 0xff61, "Print"},
    NamedKey{Qt::Key_Pause, 0xff13, "Pause"},
    NamedKey{Qt::Key_Comma, 0x2c, "comma"},
    NamedKey{Qt::Key_Period, 0x2e, "period"},
    NamedKey{Qt::Key_Slash, 0x2f, "slash"},
    NamedKey{Qt::Key_Semicolon, 0x3b, "semicolon"},
    NamedKey{Qt::Key_Minus, 0x2d, "minus"},
    NamedKey{Qt::Key_Equal, 0x3d, "equal"},
    NamedKey{Qt::Key_Apostrophe, 0x27, "apostrophe"},
    NamedKey{Qt::Key_BracketLeft, 0x5b, "bracketleft"},
    NamedKey{Qt::Key_BracketRight, 0x5d, "bracketright"},
    NamedKey{Qt::Key_Backslash, 0x5c, "backslash"},
    NamedKey{Qt::Key_QuoteLeft, 0x60, "grave"},
};

} // namespace

GlobalShortcut::GlobalShortcut(QObject *parent)
    : QObject(parent)
{}

GlobalShortcut::~GlobalShortcut() = default;

// The order of the tests matters: the desktop's own service is preferred, and a direct X grab is
// tried only when neither desktop is named. The caller owns the result and must be ready for null.
std::unique_ptr<GlobalShortcut> GlobalShortcut::forDesktop(const QDBusConnection &bus,
                                                           const QString &actionName)
{
    if (CurrentDesktop::isAnyOf({u"KDE"_s}))
        return std::make_unique<GlobalShortcutPlasma>(bus, actionName);
    // GNOME's settings daemon reads the custom shortcuts; Ubuntu's, Budgie's and others' sessions
    // name GNOME among their desktops when they run it.
    if (CurrentDesktop::isAnyOf({u"GNOME"_s}))
        return std::make_unique<GlobalShortcutGnome>(actionName);
    // Asks which platform plugin Qt runs on, not what kind of session it is: the X11 way needs the
    // app itself to be an X client.
    if (QGuiApplication::platformName() == u"xcb"_s)
        return GlobalShortcutX11::forThisDisplay();
    // For instance a Wayland session of some other desktop: no implementation here fits it.
    return nullptr;
}

// The X keysym for a key, or nothing for one that is not supported. R is 17 places after A, so it
// gives 0x61 + 17 = 0x72, the code of "r".
std::optional<quint32> GlobalShortcut::keysym(Qt::Key key)
{
    // The lower-case letter: X names the key, not what Shift makes of it.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return quint32(key - Qt::Key_A) + 0x61;
    // Qt's digit keys and X's digit keysyms both have the ASCII values, so 5 is 0x35 in each.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return quint32(key);
    // Function keys are consecutive in both numberings: F5 gives 0xffbe + 4 = 0xffc2.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return quint32(key - Qt::Key_F1) + 0xffbe;
    for (const NamedKey &named : kNamedKeys)
        if (named.key == key)
            return named.keysym;
    return std::nullopt;
}

bool GlobalShortcut::isBindable(QKeyCombination keys)
{
    const Qt::KeyboardModifiers modifiers = keys.keyboardModifiers();
    // Shift alone is not enough, since a global Shift+A would take a capital letter away from
    // typing everywhere.
    return keysym(keys.key()).has_value() &&
           (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

// Writes modifiers in angle brackets before the key's name: Ctrl+Alt+T becomes "<Control><Alt>t".
// It does not ask for a modifier, so a bare F5 gives "F5"; isBindable() is the check for that.
QString GlobalShortcut::acceleratorText(QKeyCombination keys)
{
    const Qt::Key key = keys.key();
    QString name;
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        name = QChar(char16_t(u'a' + (key - Qt::Key_A)));
    else if (key >= Qt::Key_0 && key <= Qt::Key_9)
        name = QChar(char16_t(key));
    else if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        name = u"F%1"_s.arg(key - Qt::Key_F1 + 1);
    else
        for (const NamedKey &named : kNamedKeys)
            if (named.key == key)
                name = QString::fromLatin1(named.name);
    // An unsupported key gives empty text, never modifiers without a key.
    if (name.isEmpty())
        return {};
    const Qt::KeyboardModifiers modifiers = keys.keyboardModifiers();
    // Modifiers are added in this fixed order, so the same combination gives the same text each
    // time and can be compared as a string.
    QString text;
    if (modifiers & Qt::ShiftModifier)
        text += u"<Shift>"_s;
    if (modifiers & Qt::ControlModifier)
        text += u"<Control>"_s;
    if (modifiers & Qt::AltModifier)
        text += u"<Alt>"_s;
    if (modifiers & Qt::MetaModifier)
        text += u"<Super>"_s;
    return text + name;
}
