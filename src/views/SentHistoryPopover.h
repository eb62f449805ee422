#pragma once

#include "views/PopoverPanel.h"

class ComposerViewModel;
class PopoverRowList;
class QLabel;
class QPushButton;

// The history popover: the last deliveries, newest first, each with its time, phone and marks
// and a button that copies its body; the whole list can be cleared.
class SentHistoryPopover : public PopoverPanel
{
    Q_OBJECT
public:
    static constexpr int kWidth = 320;

    explicit SentHistoryPopover(ComposerViewModel &model, QWidget *parent = nullptr);

    QString titleText() const;
    QPushButton *clearButton() const { return m_clearButton; }
    PopoverRowList *list() const { return m_list; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void rebuildRows();

    ComposerViewModel &m_model;
    QLabel *m_title = nullptr;
    QPushButton *m_clearButton = nullptr;
    PopoverRowList *m_list = nullptr;
};
