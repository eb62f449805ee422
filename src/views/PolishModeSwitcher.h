#pragma once

#include "viewmodels/PolishMode.h"

#include <QWidget>

class ComposerViewModel;
class QAbstractButton;

// The switch between the user's own text and the model's rewrite: two segments on a faint tile,
// the chosen one raised. Selecting a segment asks the view model for that mode; while a polish
// runs, both are disabled and the rewrite's segment spins.
class PolishModeSwitcher : public QWidget
{
    Q_OBJECT
public:
    explicit PolishModeSwitcher(ComposerViewModel &model, QWidget *parent = nullptr);

    QAbstractButton *segment(PolishMode mode) const;
    // What a segment shows right now, for tests and accessibility.
    QString segmentText(PolishMode mode) const;
    QColor segmentTextColor(PolishMode mode) const;
    bool isSegmentSelected(PolishMode mode) const;
    bool segmentShowsProgress(PolishMode mode) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refresh();

    ComposerViewModel &m_model;
    QAbstractButton *m_original = nullptr;
    QAbstractButton *m_polished = nullptr;
};
