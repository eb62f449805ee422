/*
 * Acts as the desktop around a process under test, over its own Xlib connection: it finds the
 * process's window, sends it key and mouse events, reads the clipboard and owns the system tray. A
 * small window made in the constructor receives the answers. clipboardText() and dockedIcon() read
 * one shared event queue and drop whatever they are not looking for, so a dock request must be
 * collected before the clipboard is read. ownSystemTray() has to come before dockedIcon(), since
 * the requests go to the tray's owner.
 */
#include "X11Desktop.h"

#include <QDeadlineTimer>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

namespace {

constexpr long kSystemTrayRequestDock = 0;

Atom atom(Display *display, const char *name)
{
    // False creates the atom if no client has named it yet, so asking first is harmless.
    return XInternAtom(display, name, False);
}

// Gives no value when the property is missing, has another type or is not a single 32-bit item.
std::optional<unsigned long> cardinalProperty(Display *display, Window window, Atom property)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                           &after, &data) != Success)
        return std::nullopt;
    std::optional<unsigned long> value;
    // Xlib hands out format 32 items as C longs, eight bytes each on 64-bit Linux, so reading them
    // as a 32-bit type would be wrong for arrays and byte order.
    if (data && format == 32 && count == 1)
        value = *reinterpret_cast<unsigned long *>(data);
    if (data)
        XFree(data);
    return value;
}

} // namespace

X11Desktop::X11Desktop(const QByteArray &display)
    : m_display(XOpenDisplay(display.constData()))
{
    // The other methods use the connection unchecked, so a caller must ask isOpen() first.
    if (!m_display)
        return;
    // Unmapped: it only receives the clipboard's answers and the tray's requests.
    m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
    XSync(m_display, False);
}

X11Desktop::~X11Desktop()
{
    if (!m_display)
        return;
    XDestroyWindow(m_display, m_window);
    XCloseDisplay(m_display);
}

// Looks at direct children of the root, where top-level windows sit when no window manager
// reparents them. Returns 0 if none matches yet, so callers can poll.
unsigned long X11Desktop::windowOf(qint64 pid) const
{
    const Atom pidAtom = atom(m_display, "_NET_WM_PID");
    Window root = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count))
        return 0;
    unsigned long found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        // Windows not on screen are passed over; a process may own hidden helper windows under the
        // same process id.
        if (!XGetWindowAttributes(m_display, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        // An empty optional equals no number, so windows without the property drop out here.
        if (cardinalProperty(m_display, children[i], pidAtom) == static_cast<unsigned long>(pid))
            found = children[i];
    }
    if (children)
        XFree(children);
    return found;
}

// The event is addressed to the window itself, so neither X input focus nor the pointer matters.
// Modifiers exist only as bits in the state; no modifier key is pressed.
void X11Desktop::sendKey(unsigned long window, unsigned int keycode, unsigned int state) const
{
    XKeyEvent key = {};
    key.display = m_display;
    key.window = window;
    key.root = DefaultRootWindow(m_display);
    key.subwindow = 0;
    key.time = CurrentTime;
    key.same_screen = True;
    key.keycode = keycode;
    key.state = state;
    for (const int type : {KeyPress, KeyRelease}) {
        key.type = type;
        XEvent event;
        event.xkey = key;
        XSendEvent(m_display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
    }
    // Waits until the server has processed both events, so successive calls keep their order and
    // nothing lingers in the output buffer.
    XSync(m_display, False);
}

void X11Desktop::type(unsigned long window, const QString &text) const
{
    for (const QChar c : text) {
        // Latin-1 keysyms are the characters themselves.
        sendKey(window, XKeysymToKeycode(m_display, c == u' ' ? XK_space : KeySym(c.unicode())), 0);
    }
}

void X11Desktop::pressWithControl(unsigned long window, char key) const
{
    sendKey(window, XKeysymToKeycode(m_display, KeySym(key)), ControlMask);
}

void X11Desktop::pressKey(unsigned long window, const char *keysymName) const
{
    sendKey(window, XKeysymToKeycode(m_display, XStringToKeysym(keysymName)), 0);
}

void X11Desktop::rightClick(unsigned long window) const
{
    XButtonEvent button = {};
    button.display = m_display;
    button.window = window;
    button.root = DefaultRootWindow(m_display);
    button.time = CurrentTime;
    button.x = 4;
    button.y = 4;
    button.x_root = 4;
    button.y_root = 4;
    button.same_screen = True;
    button.button = Button3;
    for (const int type : {ButtonPress, ButtonRelease}) {
        button.type = type;
        // X reports the buttons as they were just before the event: none at the press, the right
        // one at the release.
        button.state = type == ButtonRelease ? Button3Mask : 0;
        XEvent event;
        event.xbutton = button;
        XSendEvent(m_display, window, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask,
                   &event);
    }
    XSync(m_display, False);
}

bool X11Desktop::waitForEvent(int timeoutMs) const
{
    // Events may already be in Xlib's own queue. The socket would then be quiet, and poll() could
    // sleep through the whole timeout.
    if (XPending(m_display) > 0)
        return true;
    pollfd entry{ConnectionNumber(m_display), POLLIN, 0};
    return ::poll(&entry, 1, timeoutMs) == 1 && XPending(m_display) > 0;
}

std::optional<QString> X11Desktop::clipboardText(int timeoutMs) const
{
    const Atom clipboard = atom(m_display, "CLIPBOARD");
    const Atom utf8 = atom(m_display, "UTF8_STRING");
    const Atom property = atom(m_display, "TOLVANE_TEST_CLIPBOARD");
    // The clipboard's owner writes the text to this property on our window, then SelectionNotify
    // says it is there.
    XConvertSelection(m_display, clipboard, utf8, property, m_window, CurrentTime);
    XFlush(m_display);
    QDeadlineTimer deadline(timeoutMs);
    while (waitForEvent(int(deadline.remainingTime()))) {
        XEvent event;
        XNextEvent(m_display, &event);
        if (event.type != SelectionNotify || event.xselection.selection != clipboard)
            continue;
        // No property means no owner, or one that cannot supply UTF-8; this differs from an empty
        // string.
        if (event.xselection.property == 0)
            return std::nullopt;
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char *data = nullptr;
        // Lengths count 32-bit units, so 65536 of them allow 262144 bytes. True deletes the
        // property once it is read to the end.
        XGetWindowProperty(m_display, m_window, property, 0, 1 << 16, True, AnyPropertyType, &type, &format,
                           &count, &after, &data);
        const QString text =
            data ? QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(count)) : QString();
        if (data)
            XFree(data);
        return text;
    }
    return std::nullopt;
}

bool X11Desktop::ownSystemTray()
{
    const int screen = DefaultScreen(m_display);
    // Each screen has its own tray selection; screen 0 gives _NET_SYSTEM_TRAY_S0.
    const Atom selection = atom(m_display, QByteArray("_NET_SYSTEM_TRAY_S" + QByteArray::number(screen)));
    XSetSelectionOwner(m_display, selection, m_window, CurrentTime);
    // XSetSelectionOwner() reports no failure, so ownership is read back.
    if (XGetSelectionOwner(m_display, selection) != m_window)
        return false;
    // Tells clients that started before the tray that one is there now.
    XEvent manager = {};
    manager.xclient.type = ClientMessage;
    manager.xclient.window = DefaultRootWindow(m_display);
    manager.xclient.message_type = atom(m_display, "MANAGER");
    manager.xclient.format = 32;
    manager.xclient.data.l[0] = CurrentTime;
    manager.xclient.data.l[1] = long(selection);
    manager.xclient.data.l[2] = long(m_window);
    XSendEvent(m_display, DefaultRootWindow(m_display), False, StructureNotifyMask, &manager);
    XSync(m_display, False);
    return true;
}

unsigned long X11Desktop::dockedIcon(int timeoutMs) const
{
    const Atom opcode = atom(m_display, "_NET_SYSTEM_TRAY_OPCODE");
    QDeadlineTimer deadline(timeoutMs);
    while (waitForEvent(int(deadline.remainingTime()))) {
        XEvent event;
        XNextEvent(m_display, &event);
        // An icon asks with a client message: the opcode in l[1], its own window in l[2]. The
        // window is not embedded; its id is enough for rightClick().
        if (event.type == ClientMessage && event.xclient.message_type == opcode &&
            event.xclient.data.l[1] == kSystemTrayRequestDock)
            return static_cast<unsigned long>(event.xclient.data.l[2]);
    }
    return 0;
}
