#pragma once

#include <QWidget>

class ChipButton;
class ComposerViewModel;
class QMenu;

// The phone status at the head of the composer: green and naming the phone while one is chosen,
// orange while phones are found but none is chosen, grey while none is found. In the first two
// states it opens a menu for choosing, re-scanning and unpairing; in the last a click re-scans.
class DeviceStatusCapsule : public QWidget
{
    Q_OBJECT
public:
    enum class State { Connected, Found, NothingFound };

    explicit DeviceStatusCapsule(ComposerViewModel &model, QWidget *parent = nullptr);

    State state() const { return m_state; }
    ChipButton *button() const { return m_button; }
    // The menu of the first two states, empty in the third; brought up to date on the next turn of
    // the event loop after a change, and whenever it opens.
    QMenu *menu() const { return m_menu; }

    // A phone's name as a menu text: an "&" stays an "&" instead of marking a shortcut key.
    static QString menuText(const QString &name);

protected:
    void changeEvent(QEvent *event) override;

private:
    void refresh();
    void scheduleMenuRebuild();
    void rebuildMenu();
    void openMenu();

    ComposerViewModel &m_model;
    State m_state = State::NothingFound;
    ChipButton *m_button = nullptr;
    QMenu *m_menu = nullptr;
    bool m_menuRebuildPending = false;
};
