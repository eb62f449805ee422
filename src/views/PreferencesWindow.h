#pragma once

#include <QDialog>

class ComposerViewModel;
class QCheckBox;
class QComboBox;
class QKeySequenceEdit;
class QLabel;
class QListWidget;
class QMessageBox;
class QPushButton;

// The Preferences window: the model server, the phone (sending by itself, the addresses added by
// hand, forgetting the trusted phones) and the window and session. Not modal; every change is
// applied and kept at once, and the window follows changes made elsewhere while it is open.
class PreferencesWindow : public QDialog
{
    Q_OBJECT
public:
    explicit PreferencesWindow(ComposerViewModel &viewModel, QWidget *parent = nullptr);
    ~PreferencesWindow() override;

    // The question before every trusted phone is forgotten, while it is asked.
    QMessageBox *forgetPhonesQuestion() const { return m_forgetQuestion; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // As large as the sections need, within the screen; only ever grows, so a window the user
    // made larger stays so.
    void fitToContent();
    QWidget *makePhoneSection();
    QWidget *makeWindowSection();
    void showPreferences();
    void showManualAddresses();
    void removeSelectedAddress();
    void askToForgetPhones();

    ComposerViewModel &m_model;
    QWidget *m_content = nullptr;
    QWidget *m_buttons = nullptr;
    QCheckBox *m_autoFlush = nullptr;
    QListWidget *m_addresses = nullptr;
    QLabel *m_noAddresses = nullptr;
    QPushButton *m_removeAddress = nullptr;
    QPushButton *m_forgetPhones = nullptr;
    QMessageBox *m_forgetQuestion = nullptr;
    QCheckBox *m_keepOnTopBox = nullptr;
    QComboBox *m_colorScheme = nullptr;
    QCheckBox *m_globalShortcut = nullptr;
    QKeySequenceEdit *m_globalShortcutKeys = nullptr;
};
