#include "views/ModelServerPreferencesView.h"

// placeholder: replaced by the model server section
ModelServerPreferencesView::ModelServerPreferencesView(ComposerViewModel &, QWidget *parent)
    : QWidget(parent)
{}
