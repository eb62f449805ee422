#pragma once

#include "views/PopoverPanel.h"

class AccentButton;
class ComposerViewModel;
class PopoverRowList;
class QLabel;
class ToggleSwitch;

// The queue popover: the moments waiting for a phone, newest first, with sending them all, the
// switch for sending them by themselves when a phone comes online, and per moment the professional-interest
// mark and its removal.
class PendingQueuePopover : public PopoverPanel
{
    Q_OBJECT
public:
    static constexpr int kWidth = 310;

    explicit PendingQueuePopover(ComposerViewModel &model, QWidget *parent = nullptr);

    QString titleText() const;
    AccentButton *sendAllButton() const { return m_sendAllButton; }
    ToggleSwitch *autoFlushSwitch() const { return m_autoFlushSwitch; }
    // The explanation under the switch; hidden while a phone is online.
    QLabel *offlineNote() const { return m_offlineNote; }
    PopoverRowList *list() const { return m_list; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void rebuildRows();
    void updateHeader();
    void updateOfflineNote();

    ComposerViewModel &m_model;
    QLabel *m_title = nullptr;
    AccentButton *m_sendAllButton = nullptr;
    ToggleSwitch *m_autoFlushSwitch = nullptr;
    QLabel *m_offlineNote = nullptr;
    PopoverRowList *m_list = nullptr;
};
