#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

struct _XDisplay;

// The test's own client of a virtual X server, playing the user and the desktop around a real
// tolvane process: key presses and clicks sent to its windows (Qt takes sent events like typed
// ones), the clipboard read back, and, when asked, a system tray for its icon to dock in.
class X11Desktop
{
public:
    explicit X11Desktop(const QByteArray &display);
    ~X11Desktop();
    X11Desktop(const X11Desktop &) = delete;
    X11Desktop &operator=(const X11Desktop &) = delete;

    bool isOpen() const { return m_display != nullptr; }

    // The mapped top-level window of the process `pid`, or 0.
    unsigned long windowOf(qint64 pid) const;
    // Lower-case letters, digits and spaces, one key press each.
    void type(unsigned long window, const QString &text) const;
    void pressWithControl(unsigned long window, char key) const;
    void pressKey(unsigned long window, const char *keysymName) const;
    void rightClick(unsigned long window) const;
    // What the clipboard holds as text, asked of its owner; none when nobody answers in time.
    std::optional<QString> clipboardText(int timeoutMs) const;

    // Becomes the screen's system tray, as a desktop's panel would.
    bool ownSystemTray();
    // The window of the next icon that asks to be docked, or 0 when none does in time.
    unsigned long dockedIcon(int timeoutMs) const;

private:
    void sendKey(unsigned long window, unsigned int keycode, unsigned int state) const;
    bool waitForEvent(int timeoutMs) const;

    _XDisplay *m_display = nullptr;
    unsigned long m_window = 0;
};
