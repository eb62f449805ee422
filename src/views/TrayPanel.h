#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class ComposerViewModel;
class IconLabel;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// The status card that drops down from the tray icon: what the draft holds, whether a phone is
// connected, how many moments wait, and the open, discard and quit actions. It reads the shared
// view model live, so a change made in the composer window shows here at once.
class TrayPanel : public QWidget
{
    Q_OBJECT
public:
    // The card's width where the fonts allow it.
    static constexpr int kWidth = 250;

    // onQuit ends the application; without one the button quits the Qt application.
    TrayPanel(ComposerViewModel &viewModel, std::function<void()> onOpenComposer,
              std::function<void()> onQuit = {}, QWidget *parent = nullptr);
    ~TrayPanel() override;
    QSize sizeHint() const override;

    // The one-line (at most two) summary of the draft.
    QString statusSummary() const;
    // "已连接 · name" for the selected phone, else the hint to open the phone app.
    QString phoneStatusText() const;
    // The queue line, or an empty text when nothing waits.
    QString queueStatusText() const;

    // Under the phone row: why no phone is found and what to do (empty while one is, or while
    // the search has just begun), and the notice that pairing codes last only until quitting.
    QString discoveryHintText() const;
    QString pairingCodeKeepingText() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void refresh();
    void refreshDraftSummary();
    void applyStyle();
    void buildPhoneHints(QVBoxLayout *layout);
    void refreshPhoneHints();
    void fitPhoneHints(int cardWidth);
    void fitWidth();

    ComposerViewModel &m_model;
    std::function<void()> m_onOpenComposer;
    std::function<void()> m_onQuit;
    IconLabel *m_titleIcon = nullptr;
    QLabel *m_summary = nullptr;
    QWidget *m_phoneDot = nullptr;
    QLabel *m_phoneLine = nullptr;
    QWidget *m_queueRow = nullptr;
    IconLabel *m_queueIcon = nullptr;
    QLabel *m_queueLine = nullptr;
    QPushButton *m_openButton = nullptr;
    QPushButton *m_discardButton = nullptr;
    QPushButton *m_preferencesButton = nullptr;
    QPushButton *m_quitButton = nullptr;
    // The phone hints.
    QWidget *m_hintRow = nullptr;
    QLabel *m_hintLine = nullptr;
    QLineEdit *m_hintCommand = nullptr;
    QPushButton *m_rescanButton = nullptr;
    QLabel *m_codeNotice = nullptr;
    bool m_applyingStyle = false;
};
