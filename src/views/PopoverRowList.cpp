/*
 * Keeps a scrolling column of tiles whose height follows its rows up to a limit. addRow() hands
 * out empty tiles for the caller to fill, and fitHeight() has to be called afterwards, as neither
 * adding nor clearing rows resizes the list.
 */
#include "views/PopoverRowList.h"

#include "views/ViewStyle.h"

#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

class RowTile : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ViewStyle::primary(palette(), ViewStyle::isDark(palette()) ? 0.06 : 0.04));
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
    }
};

} // namespace

PopoverRowList::PopoverRowList(int maximumHeight, QWidget *parent)
    : QScrollArea(parent)
    , m_maximumHeight(maximumHeight)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    m_content = new QWidget;
    m_content->setAutoFillBackground(false);
    m_layout = new QVBoxLayout(m_content);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(8);
    // Takes up spare height at the bottom, so rows stay packed at the top. addRow() relies on it
    // being the last item.
    m_layout->addStretch(1);
    setWidget(m_content);
}

void PopoverRowList::clearRows()
{
    for (QWidget *row : std::as_const(m_rows)) {
        m_layout->removeWidget(row);
        // Later, not now: the row's own button may be what asked for this.
        row->hide();
        row->deleteLater();
    }
    // rows() is empty from here on, though the old tiles live until the event loop deletes them.
    m_rows.clear();
}

QWidget *PopoverRowList::addRow()
{
    auto *row = new RowTile(m_content);
    row->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // One before the end, which is just above the stretch.
    m_layout->insertWidget(m_layout->count() - 1, row);
    m_rows.append(row);
    return row;
}

void PopoverRowList::fitHeight(int width)
{
    m_layout->activate();
    int content = 0;
    for (QWidget *row : std::as_const(m_rows)) {
        const int h = row->hasHeightForWidth() ? row->heightForWidth(width) : row->sizeHint().height();
        content += h;
    }
    // Rows of 30, 40 and 30 give 100 + 2 × 8 = 116; a maximum of 100 then leaves the list
    // scrolling. Without rows the height is 0.
    content += int(std::max<qsizetype>(0, m_rows.size() - 1)) * m_layout->spacing();
    setFixedHeight(std::clamp(content, 0, m_maximumHeight));
}
