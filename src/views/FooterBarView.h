#pragma once

#include <QWidget>

class AccentButton;
class ChipButton;
class ComposerPhotoActions;
class ComposerViewModel;
class PolishModeSwitcher;
class QLabel;
class QPushButton;
class QShortcut;

// The composer's bottom row: the photo button, the switch between the original and the rewrite,
// re-polishing, the showcase chip, the character counter and the send button.
class FooterBarView : public QWidget
{
    Q_OBJECT
public:
    FooterBarView(ComposerViewModel &model, ComposerPhotoActions &photoActions, QWidget *parent = nullptr);

    QPushButton *photoButton() const { return m_photoButton; }
    PolishModeSwitcher *modeSwitcher() const { return m_switcher; }
    QPushButton *repolishButton() const { return m_repolishButton; }
    ChipButton *showcaseChip() const { return m_showcaseChip; }
    QLabel *counter() const { return m_counter; }
    AccentButton *sendButton() const { return m_sendButton; }
    // Ctrl+Return (and Ctrl+Enter), active anywhere in the window while the send button is
    // enabled. A window whose menu command already carries Ctrl+Return turns these off: Qt runs
    // neither of two shortcuts with the same keys in one window.
    void setSendShortcutEnabled(bool enabled);
    bool isSendShortcutActive() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void updatePhotoButton();
    void updateRepolishButton();
    void updateShowcaseChip();
    void updateCounter();
    void updateSendButton();
    void refreshAll();

    ComposerViewModel &m_model;
    ComposerPhotoActions &m_photoActions;
    QPushButton *m_photoButton = nullptr;
    PolishModeSwitcher *m_switcher = nullptr;
    QPushButton *m_repolishButton = nullptr;
    ChipButton *m_showcaseChip = nullptr;
    QLabel *m_counter = nullptr;
    AccentButton *m_sendButton = nullptr;
    QShortcut *m_sendShortcut = nullptr;
    QShortcut *m_sendShortcutKeypad = nullptr;
    bool m_sendShortcutWanted = true;
};
