#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// Keeps the window of a widget floating above other windows, or at the normal level. The level is
// applied on the next turn of the event loop, so a widget that is only now being placed in its
// window is found there; a widget without a window yet gets the level once it is shown.
class WindowLevelConfigurator : public QObject
{
    Q_OBJECT
public:
    explicit WindowLevelConfigurator(QWidget *host);

    void setFloating(bool floating);
    bool isFloating() const { return m_floating; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void scheduleApply();
    void apply();

    QPointer<QWidget> m_host;
    bool m_floating = false;
    bool m_scheduled = false;
};
