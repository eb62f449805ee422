#pragma once

#include <QColor>
#include <QIcon>
#include <QObject>
#include <QPointer>

class QPainter;
class QRectF;
class QTimer;
class QWidget;

// The small spinning indicator of every wait (sending, polishing, verifying, flushing). The
// spinner's phase comes from one clock, so every indicator on screen turns in step; an instance
// keeps one widget repainting while it spins and that widget is shown (a composer hidden in the
// tray while it sends does not wake up to repaint).
class ProgressSpinner : public QObject
{
    Q_OBJECT
public:
    // The icon's name, for controls that show the spinner in place of their symbol.
    static constexpr const char *kIconName = "progress.spinner";

    explicit ProgressSpinner(QWidget *target);

    void setSpinning(bool spinning);
    bool isSpinning() const;

    // An icon that draws the spinner at the current moment of its turn.
    static QIcon icon(const QColor &color);
    static void paint(QPainter &painter, const QRectF &rect, const QColor &color);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateTimer();

    QPointer<QWidget> m_target;
    QTimer *m_timer = nullptr;
    bool m_isSpinning = false;
};
