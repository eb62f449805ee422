#include "platform/GlobalShortcutX11.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <array>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace {

// What the press's state may hold beside the combination's own modifiers: Caps Lock and Num
// Lock (Mod2 on every common keymap) must not make the grab miss.
constexpr std::array<quint16, 4> kLockVariants{0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                               XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
constexpr quint16 kCombinationMask =
    XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

quint16 modifierMask(Qt::KeyboardModifiers modifiers)
{
    quint16 mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & Qt::AltModifier)
        mask |= XCB_MOD_MASK_1;
    if (modifiers & Qt::MetaModifier)
        mask |= XCB_MOD_MASK_4;
    return mask;
}

struct FreeDeleter
{
    void operator()(void *pointer) const { std::free(pointer); }
};

// The first key of the keymap that makes `keysym` without a modifier.
xcb_keycode_t keycodeFor(xcb_connection_t *connection, quint32 keysym)
{
    const xcb_setup_t *setup = xcb_get_setup(connection);
    const auto count = quint8(setup->max_keycode - setup->min_keycode + 1);
    const std::unique_ptr<xcb_get_keyboard_mapping_reply_t, FreeDeleter> mapping(
        xcb_get_keyboard_mapping_reply(
            connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, count), nullptr));
    if (!mapping)
        return 0;
    const xcb_keysym_t *keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int perKey = mapping->keysyms_per_keycode;
    for (int index = 0; index < count; ++index)
        for (int column = 0; column < std::min(perKey, 2); ++column)
            if (keysyms[index * perKey + column] == keysym)
                return xcb_keycode_t(setup->min_keycode + index);
    return 0;
}

} // namespace

std::unique_ptr<GlobalShortcutX11> GlobalShortcutX11::forThisDisplay()
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return nullptr;
    xcb_connection_t *connection = x11->connection();
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return nullptr;
    return std::make_unique<GlobalShortcutX11>(connection, screen->root);
}

GlobalShortcutX11::GlobalShortcutX11(xcb_connection_t *connection, quint32 rootWindow, QObject *parent)
    : GlobalShortcut(parent)
    , m_connection(connection)
    , m_root(rootWindow)
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

GlobalShortcutX11::~GlobalShortcutX11()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
    ungrab();
}

void GlobalShortcutX11::bind(QKeyCombination keys)
{
    ungrab();
    const std::optional<quint32> keysym = GlobalShortcut::keysym(keys.key());
    const xcb_keycode_t keycode = isBindable(keys) && keysym ? keycodeFor(m_connection, *keysym) : 0;
    if (keycode == 0) {
        Q_EMIT failed(Failure::Unsupported);
        return;
    }
    const quint16 modifiers = modifierMask(keys.keyboardModifiers());
    bool taken = false;
    for (const quint16 variant : kLockVariants) {
        const xcb_void_cookie_t cookie = xcb_grab_key_checked(
            m_connection, 0, m_root, modifiers | variant, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        if (const std::unique_ptr<xcb_generic_error_t, FreeDeleter> error(
                xcb_request_check(m_connection, cookie));
            error)
            taken = true;
    }
    m_keycode = keycode;
    m_modifiers = modifiers;
    if (taken) {
        // All or nothing: half a grab would work only with Num Lock off, say.
        ungrab();
        Q_EMIT failed(Failure::Taken);
        return;
    }
    Q_EMIT bound();
}

void GlobalShortcutX11::unbind()
{
    ungrab();
}

void GlobalShortcutX11::ungrab()
{
    if (m_keycode == 0)
        return;
    for (const quint16 variant : kLockVariants)
        xcb_ungrab_key(m_connection, m_keycode, m_root, m_modifiers | variant);
    xcb_flush(m_connection);
    m_keycode = 0;
    m_modifiers = 0;
}

bool GlobalShortcutX11::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (m_keycode == 0 || eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & 0x7f) != XCB_KEY_PRESS)
        return false;
    const auto *press = static_cast<const xcb_key_press_event_t *>(message);
    if (press->detail != m_keycode || (press->state & kCombinationMask) != m_modifiers)
        return false;
    // Qt goes on to take the press's time as the latest user action's (the press is for no window
    // of its own, so nothing else comes of it): a window activated after that is not refused as
    // stealing the focus, and activation waits for it by a turn of the event loop.
    QMetaObject::invokeMethod(this, &GlobalShortcut::activated, Qt::QueuedConnection);
    return false;
}
