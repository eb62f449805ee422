#pragma once

#include "views/PopoverPanel.h"

class AccentButton;
class ComposerViewModel;
class PairingCodeInputView;
class QLabel;
class QPushButton;

// The pairing code popover: the phone's four-digit code typed into four boxes, verified with the
// phone. Its title names the phone being paired; a failed check shows in red under the boxes
// until the user types again.
class PairingCodePopover : public PopoverPanel
{
    Q_OBJECT
public:
    explicit PairingCodePopover(ComposerViewModel &model, QWidget *parent = nullptr);

    QString titleText() const;
    QString errorText() const;
    bool isErrorShown() const;
    PairingCodeInputView *codeInput() const { return m_codeInput; }
    AccentButton *verifyButton() const { return m_verifyButton; }
    QPushButton *clearPairingsButton() const { return m_clearButton; }
    // Shown while no Secret Service keeps the codes: they last until the app quits.
    bool isCodeKeepingNoticeShown() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void updateTitle();
    void updateCode();
    void updateError();
    void updateVerifyButton();
    void updateClearButton();
    void updateCodeKeepingNotice();
    void applyColours();

    ComposerViewModel &m_model;
    // The code as last shown, to tell a real change from a repeated notification.
    QString m_lastCode;
    QLabel *m_title = nullptr;
    QLabel *m_explanation = nullptr;
    QLabel *m_codeKeepingNotice = nullptr;
    PairingCodeInputView *m_codeInput = nullptr;
    QLabel *m_error = nullptr;
    QPushButton *m_clearButton = nullptr;
    AccentButton *m_verifyButton = nullptr;
};
