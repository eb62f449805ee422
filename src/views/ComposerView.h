#pragma once

#include <QWidget>

class ComposerViewModel;
class QLabel;
class QPlainTextEdit;
class QToolButton;

// The composer window's content: reads the view model and calls it, keeps nothing of its own.
class ComposerView : public QWidget
{
    Q_OBJECT
public:
    explicit ComposerView(ComposerViewModel &model, QWidget *parent = nullptr);

private:
    void syncEditorFromModel();
    void updateSaveStamp();
    void updateToast();
    void updateClearButton();

    ComposerViewModel &m_model;
    QPlainTextEdit *m_editor = nullptr;
    QLabel *m_saveStamp = nullptr;
    QToolButton *m_clearButton = nullptr;
    QLabel *m_toast = nullptr;
};
