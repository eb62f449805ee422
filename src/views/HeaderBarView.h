#pragma once

#include <QWidget>

#include <functional>

class ChipButton;
class ComposerViewModel;
class DeviceStatusCapsule;
class PendingQueuePopover;
class PairingCodePopover;
class PopoverPanel;
class QLabel;
class SentHistoryPopover;
class SymbolButton;

// The composer's top row: the phone status, the time of the last save, and the small tools —
// the queue, the history, the pairing code, keeping the window on top and clearing the draft.
// The queue chip, the history button and the key button each open their popover underneath.
class HeaderBarView : public QWidget
{
    Q_OBJECT
public:
    explicit HeaderBarView(ComposerViewModel &model, QWidget *parent = nullptr);

    DeviceStatusCapsule *deviceStatusCapsule() const { return m_capsule; }
    QLabel *saveStamp() const { return m_saveStamp; }
    ChipButton *queueChip() const { return m_queueChip; }
    SymbolButton *historyButton() const { return m_historyButton; }
    SymbolButton *pairingCodeButton() const { return m_pairingCodeButton; }
    SymbolButton *keepOnTopButton() const { return m_keepOnTopButton; }
    SymbolButton *clearButton() const { return m_clearButton; }
    // Each popover is made the first time it is opened or asked for: none is on screen at launch.
    PendingQueuePopover *queuePopover();
    SentHistoryPopover *historyPopover();
    PairingCodePopover *pairingCodePopover();

    // Which popovers are open; the workflows open the code's and close the lists' by their signals.
    bool isShowingQueuePopover() const { return m_isShowingQueuePopover; }
    void setIsShowingQueuePopover(bool value);
    bool isShowingHistoryPopover() const { return m_isShowingHistoryPopover; }
    void setIsShowingHistoryPopover(bool value);
    bool isShowingPairingCodePopover() const { return m_isShowingPairingCodePopover; }
    void setIsShowingPairingCodePopover(bool value);

    // Opens or closes the popovers to match those flags; the window calls it once it is shown.
    void syncPopovers();

protected:
    void changeEvent(QEvent *event) override;

private:
    void updateSaveStamp();
    void updateQueueChip();
    void updateHistoryButton();
    void updatePairingCodeButton();
    void updateKeepOnTopButton();
    void updateClearButton();
    void refreshAll();
    // `made` is the popover if it exists; `make` makes it when it is to open.
    void syncPopover(PopoverPanel *made, const std::function<PopoverPanel *()> &make, bool wanted,
                     QWidget *anchor, void (HeaderBarView::*write)(bool));
    void adopt(PopoverPanel *popover, QWidget *anchor, void (HeaderBarView::*write)(bool));

    ComposerViewModel &m_model;
    DeviceStatusCapsule *m_capsule = nullptr;
    QLabel *m_saveStamp = nullptr;
    ChipButton *m_queueChip = nullptr;
    SymbolButton *m_historyButton = nullptr;
    SymbolButton *m_pairingCodeButton = nullptr;
    SymbolButton *m_keepOnTopButton = nullptr;
    SymbolButton *m_clearButton = nullptr;
    PendingQueuePopover *m_queuePopover = nullptr;
    SentHistoryPopover *m_historyPopover = nullptr;
    PairingCodePopover *m_pairingCodePopover = nullptr;
    bool m_isShowingQueuePopover = false;
    bool m_isShowingHistoryPopover = false;
    bool m_isShowingPairingCodePopover = false;
};
