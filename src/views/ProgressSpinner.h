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
// keeps one widget repainting while it spins.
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

private:
    QPointer<QWidget> m_target;
    QTimer *m_timer = nullptr;
};
