#pragma once

#include <QWidget>

class ComposerViewModel;

// placeholder: replaced by the model server section
class ModelServerPreferencesView : public QWidget
{
    Q_OBJECT
public:
    explicit ModelServerPreferencesView(ComposerViewModel &model, QWidget *parent = nullptr);
};
