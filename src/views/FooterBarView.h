#pragma once

#include <QPointer>
#include <QWidget>

class AccentButton;
class ChipButton;
class ComposerViewModel;
class PolishModeSwitcher;
class QLabel;
class QPushButton;
class QShortcut;

// The composer's bottom row: the photo button, the switch between the original and the rewrite,
// re-polishing, the professional-interest chip, the character counter and the send button; above
// it, while there is one, why the last polish failed.
class FooterBarView : public QWidget
{
    Q_OBJECT
public:
    FooterBarView(ComposerViewModel &model, QWidget *parent = nullptr);

    QPushButton *photoButton() const { return m_photoButton; }
    PolishModeSwitcher *modeSwitcher() const { return m_switcher; }
    QPushButton *repolishButton() const { return m_repolishButton; }
    ChipButton *professionalInterestChip() const { return m_professionalInterestChip; }
    QLabel *counter() const { return m_counter; }
    AccentButton *sendButton() const { return m_sendButton; }
    // Why the last polish failed, above the polish control until the next polish action.
    QWidget *polishErrorStrip() const { return m_polishErrorStrip; }
    QLabel *polishErrorLabel() const { return m_polishErrorLabel; }
    QPushButton *polishErrorPreferencesButton() const { return m_polishErrorPreferences; }
    // Ctrl+Return (and Ctrl+Enter), active anywhere in the window while the send button is
    // enabled. They step aside while the window itself carries an action with those keys (its
    // menu's send command): Qt runs neither of two shortcuts with the same keys in one window.
    // A host can also turn them off outright.
    void setSendShortcutEnabled(bool enabled);
    bool isSendShortcutActive() const;

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updatePhotoButton();
    void updateRepolishButton();
    void updateProfessionalInterestChip();
    void updateCounter();
    void updateSendButton();
    void updatePolishError();
    void refreshAll();
    void watchWindow();
    bool windowCarriesSendKeys() const;

    ComposerViewModel &m_model;
    QPushButton *m_photoButton = nullptr;
    PolishModeSwitcher *m_switcher = nullptr;
    QPushButton *m_repolishButton = nullptr;
    ChipButton *m_professionalInterestChip = nullptr;
    QLabel *m_counter = nullptr;
    AccentButton *m_sendButton = nullptr;
    QWidget *m_polishErrorStrip = nullptr;
    QLabel *m_polishErrorIcon = nullptr;
    QLabel *m_polishErrorLabel = nullptr;
    QPushButton *m_polishErrorPreferences = nullptr;
    QPushButton *m_polishErrorDismiss = nullptr;
    QShortcut *m_sendShortcut = nullptr;
    QShortcut *m_sendShortcutKeypad = nullptr;
    bool m_sendShortcutWanted = true;
    QPointer<QWidget> m_watchedWindow;
};
