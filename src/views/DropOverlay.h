#pragma once

#include <QWidget>

class QVariantAnimation;

// The highlight over the whole composer while a photo is dragged over it: a faint accent wash, a
// dashed frame and a card saying what letting go does. It takes no mouse or drag events, so the
// drop lands on the window underneath.
class DropOverlay : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool presented READ isPresented)
public:
    explicit DropOverlay(QWidget *host);

    void setPresented(bool presented);
    bool isPresented() const { return m_presented; }
    QString message() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_host = nullptr;
    bool m_presented = false;
    qreal m_opacity = 0;
    QVariantAnimation *m_fade = nullptr;
};
