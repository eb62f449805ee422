#pragma once

#include <QWidget>

class ComposerViewModel;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

// The Preferences' "Model server" section: where the model server is (found by itself, or an
// address typed by hand), which of its models polishes, how long an answer may take, and a test.
// Every change is written at once; the next polish uses it.
class ModelServerPreferencesView : public QWidget
{
    Q_OBJECT
public:
    explicit ModelServerPreferencesView(ComposerViewModel &model, QWidget *parent = nullptr);

    QRadioButton *automaticButton() const { return m_automatic; }
    QRadioButton *manualButton() const { return m_manual; }
    QLineEdit *addressField() const { return m_address; }
    QLabel *addressError() const { return m_addressError; }
    QLabel *addressesLabel() const { return m_addresses; }
    QLabel *summaryLabel() const { return m_summary; }
    QComboBox *modelBox() const { return m_modelBox; }
    QSpinBox *timeoutBox() const { return m_timeout; }
    QPushButton *testButton() const { return m_testButton; }
    QLabel *testResultLabel() const { return m_testResult; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void applyAddress();
    void updateSettings();
    void updateSurvey();
    void updateModels();
    void updateTest();

    ComposerViewModel &m_model;
    QRadioButton *m_automatic = nullptr;
    QRadioButton *m_manual = nullptr;
    QLineEdit *m_address = nullptr;
    QLabel *m_addressError = nullptr;
    QLabel *m_addresses = nullptr;
    QLabel *m_summary = nullptr;
    QPushButton *m_refreshButton = nullptr;
    QComboBox *m_modelBox = nullptr;
    QSpinBox *m_timeout = nullptr;
    QPushButton *m_testButton = nullptr;
    QLabel *m_testResult = nullptr;
};
