#pragma once

#include <QScrollArea>

class QVBoxLayout;

// The scrolling list of a popover: rows 8 apart, each on a faint rounded tile, as tall as its rows
// up to a maximum, scrolling beyond it.
class PopoverRowList : public QScrollArea
{
    Q_OBJECT
public:
    explicit PopoverRowList(int maximumHeight, QWidget *parent = nullptr);

    // Removes every row.
    void clearRows();
    // A new tile at the end of the list; the caller gives it a layout and content.
    QWidget *addRow();
    QList<QWidget *> rows() const { return m_rows; }

    // Fits the list's height to its rows for the given width; call after changing the rows.
    void fitHeight(int width);

private:
    int m_maximumHeight = 0;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QList<QWidget *> m_rows;
};
