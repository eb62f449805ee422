/*
 * Shows one message at a time and clears it when a single timer runs out. Both ways of showing end
 * in show(), so each new text restarts the countdown.
 */
#include "viewmodels/ComposerToast.h"

#include "viewmodels/Observable.h"

ComposerToast::ComposerToast(QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(kDurationMs);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] { setMessage(std::nullopt); });
}

void ComposerToast::setMessage(const std::optional<QString> &message)
{
    assignAndNotify(this, m_message, message, &ComposerToast::messageChanged);
}

void ComposerToast::show(const QString &message)
{
    setMessage(message);
    // Restarts a running timer: a toast shown 2000 ms after another stays until 4600 ms.
    m_timer.start();
}

void ComposerToast::showStoreNotice(const QString &notice)
{
    // Replaced by another toast meanwhile: start afresh.
    if (m_message != std::optional<QString>(m_storeNotices.join(QLatin1Char('\n'))))
        m_storeNotices.clear();
    m_storeNotices.append(notice);
    show(m_storeNotices.join(QLatin1Char('\n')));
}
