#pragma once

#include <QWidget>

class AddressEntryPopover;
class ChipButton;
class ComposerViewModel;
class QMenu;

// The phone status at the head of the composer: green and naming the phone while one is chosen,
// orange while phones are found but none is chosen, grey while none is found. It opens a menu for
// choosing, re-scanning, unpairing and connecting by address; while none is found the grey
// capsule names what keeps phones from being found (avahi-daemon missing or stopped, no network)
// and its menu says what to do about it.
class DeviceStatusCapsule : public QWidget
{
    Q_OBJECT
public:
    enum class State { Connected, Found, NothingFound };

    explicit DeviceStatusCapsule(ComposerViewModel &model, QWidget *parent = nullptr);

    State state() const { return m_state; }
    ChipButton *button() const { return m_button; }
    // The menu; brought up to date on the next turn of the event loop after a change, and
    // whenever it opens.
    QMenu *menu() const { return m_menu; }
    // Made on first use, as the header bar's popovers are.
    AddressEntryPopover *addressPopover();
    // The explanation at the head of the menu while no phone is found, empty otherwise.
    QString hintText() const;

    // A phone's name as a menu text: an "&" stays an "&" instead of marking a shortcut key.
    static QString menuText(const QString &name);

protected:
    void changeEvent(QEvent *event) override;

private:
    void refresh();
    void scheduleMenuRebuild();
    void rebuildMenu();
    void openMenu();
    void addDiscoveryHint();
    void addAddressItems();
    void setIsShowingAddressPopover(bool value);

    ComposerViewModel &m_model;
    State m_state = State::NothingFound;
    ChipButton *m_button = nullptr;
    QMenu *m_menu = nullptr;
    bool m_menuRebuildPending = false;
    AddressEntryPopover *m_addressPopover = nullptr;
    bool m_isShowingAddressPopover = false;
};
