#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <optional>

// The one line of feedback under the composer. A new toast replaces the current one and gets its
// own full time; then it clears itself.
class ComposerToast : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDurationMs = 2600;

    explicit ComposerToast(QObject *parent = nullptr);

    std::optional<QString> message() const { return m_message; }

    void show(const QString &message);
    // Shows a store's notice, joined to the ones still on screen: at launch up to three arrive.
    void showStoreNotice(const QString &notice);

Q_SIGNALS:
    void messageChanged();

private:
    friend class ComposerTestAccess;
    void setMessage(const std::optional<QString> &message);

    std::optional<QString> m_message;
    QStringList m_storeNotices;
    QTimer m_timer;
};
