#pragma once

#include <QPainterPath>
#include <QPointer>
#include <QWidget>

// A popover: a popup window under its anchor button, its arrow on the button's bottom edge. Its
// open state belongs to the caller: setPresented() opens and closes it, dismissed() says the user
// closed it (a click elsewhere, Escape) so the caller can write its flag back. Subclasses lay out
// their content on the panel itself; the frame and the arrow are in its contents margins.
class QLabel;
class QVBoxLayout;

class PopoverPanel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool presented READ isPresented WRITE setPresented)
public:
    static constexpr int kArrowHeight = 8;

    explicit PopoverPanel(QWidget *parent = nullptr);

    void setAnchor(QWidget *anchor);
    QWidget *anchor() const { return m_anchor; }
    // The width of the content inside the frame; the popover grows past it where its content
    // does not fit.
    void setContentWidth(int width);

    bool isPresented() const { return m_presented; }
    void setPresented(bool presented);

    // Call after the content changed its size while shown.
    void relayout();

Q_SIGNALS:
    void dismissed();

protected:
    // The column every popover lays its content in (padded, rows 10 apart), and its title: bold
    // 13 pt plain text, since titles may carry a phone's name.
    QVBoxLayout *makeContentColumn(int padding);
    QLabel *makeTitleLabel(const QString &objectName);

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QPainterPath outline(qreal inset) const;
    void place();
    void updateMask();

    QPointer<QWidget> m_anchor;
    bool m_presented = false;
    bool m_hidingOurselves = false;
    // Where the arrow's tip sits, from the panel's left edge.
    qreal m_arrowX = 0;
    int m_contentWidth = 0;
};
