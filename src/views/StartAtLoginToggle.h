#pragma once

#include <QWidget>

class ComposerViewModel;
class QCheckBox;
class QLabel;

// The tray panel's "start at login" check box, with the reason under it when the autostart
// entry could not be written (the composer window, where the toast shows, may be closed). Not
// shown where the desktop cannot start us at login. Where the desktop has no tray, a line says
// what a start at login does there instead.
class StartAtLoginToggle : public QWidget
{
    Q_OBJECT
public:
    explicit StartAtLoginToggle(ComposerViewModel &viewModel, QWidget *parent = nullptr);

    QCheckBox *checkBox() const { return m_checkBox; }

    // What a start at login does on a desktop without a tray; none where there is a tray. The
    // File menu's entry tells it too.
    static QString withoutTrayNote();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void toggle(bool checked);
    void showState();
    void showFailure(const QString &message);
    void applyStyle();

    ComposerViewModel &m_model;
    QCheckBox *m_checkBox = nullptr;
    QLabel *m_failure = nullptr;
    QLabel *m_withoutTray = nullptr;
};
