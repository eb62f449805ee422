#pragma once

#include "views/PopoverPanel.h"

class AccentButton;
class ComposerViewModel;
class QLabel;
class QLineEdit;

// "Connect by address": one field for host[:port], checked with the phone when the user presses
// Return or the button. A bad address or a host that does not answer shows in red under the field
// and changes nothing; an accepted one closes the popover and goes on to pairing.
class AddressEntryPopover : public PopoverPanel
{
    Q_OBJECT
public:
    explicit AddressEntryPopover(ComposerViewModel &model, QWidget *parent = nullptr);

    QLineEdit *field() const { return m_field; }
    AccentButton *connectButton() const { return m_connectButton; }
    QString errorText() const;
    bool isErrorShown() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void submit();
    void updateError();
    void updateBusy();
    void applyColours();

    ComposerViewModel &m_model;
    QLabel *m_explanation = nullptr;
    QLineEdit *m_field = nullptr;
    QLabel *m_error = nullptr;
    AccentButton *m_connectButton = nullptr;
};
