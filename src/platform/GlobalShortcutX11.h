#pragma once

#include "platform/GlobalShortcut.h"

#include <QAbstractNativeEventFilter>

struct xcb_connection_t;

// Other X11 desktops: a passive grab of the combination on the root window, held while the
// composer runs. The X server gives the press to whoever grabbed first, so a combination another
// program holds fails here at once, and is reported as taken.
class GlobalShortcutX11 : public GlobalShortcut, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    // Null unless the application is on Qt's xcb platform.
    static std::unique_ptr<GlobalShortcutX11> forThisDisplay();
    GlobalShortcutX11(xcb_connection_t *connection, quint32 rootWindow, QObject *parent = nullptr);
    ~GlobalShortcutX11() override;

    Kind kind() const override { return Kind::X11; }
    void bind(QKeyCombination keys) override;
    void unbind() override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    void ungrab();

    xcb_connection_t *m_connection = nullptr;
    quint32 m_root = 0;
    quint8 m_keycode = 0;
    quint16 m_modifiers = 0;
};
