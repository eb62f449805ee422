#pragma once

#include <QObject>

class Settings;

// What the user sets once and keeps: the window on top of others, and sending the queue by
// itself when the phone comes online (kept in the settings).
class ComposerPreferences : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isPinnedOnTop READ isPinnedOnTop WRITE setIsPinnedOnTop NOTIFY isPinnedOnTopChanged)
    Q_PROPERTY(bool autoFlushOnConnect READ autoFlushOnConnect WRITE setAutoFlushOnConnect NOTIFY
                   autoFlushOnConnectChanged)
public:
    explicit ComposerPreferences(Settings &defaults, QObject *parent = nullptr);

    bool isPinnedOnTop() const { return m_isPinnedOnTop; }
    void setIsPinnedOnTop(bool value);
    bool autoFlushOnConnect() const { return m_autoFlushOnConnect; }
    void setAutoFlushOnConnect(bool value);

Q_SIGNALS:
    void isPinnedOnTopChanged();
    void autoFlushOnConnectChanged();

private:
    Settings &m_defaults;
    bool m_isPinnedOnTop = false;
    bool m_autoFlushOnConnect = true;
};
