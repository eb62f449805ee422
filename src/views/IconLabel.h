#pragma once

#include <QIcon>
#include <QLabel>

// A label that shows one icon, square and of a fixed side in points, drawn at the device pixel
// ratio of the screen it is on at each paint: crisp at every scale, also after a move to a screen
// of another scale (a pixmap set once keeps the ratio it was made at).
class IconLabel : public QLabel
{
    Q_OBJECT
public:
    explicit IconLabel(QWidget *parent = nullptr);

    // `side` in points; the label takes that size, plus `margin` on each side.
    void setIcon(const QIcon &icon, int side, int margin = 0);
    QIcon icon() const { return m_icon; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QIcon m_icon;
    int m_side = 0;
};
