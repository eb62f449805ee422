#pragma once

#include "services/MarkdownTypes.h"

#include <QList>
#include <QWidget>

#include <functional>

class QAbstractButton;

// The small floating bar over the editor's selection: bold, italic, large heading, small heading
// and quote. Its buttons never take the keyboard focus, so the selection they act on stays where
// it is. Placing and showing it is the editor's business.
class FloatingMarkdownBarView : public QWidget
{
    Q_OBJECT

public:
    using ActionHandler = std::function<void(MarkdownFormatAction)>;

    static constexpr int kBarWidth = 204;
    static constexpr int kBarHeight = 34;

    explicit FloatingMarkdownBarView(ActionHandler onAction, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The five buttons in the order of MarkdownTypes::allFormatActions(); a button's tag is its
    // index there.
    QList<QAbstractButton *> buttons() const { return m_buttons; }

    // Runs the action of the button with this tag; a tag outside the five is ignored.
    void handleButton(int tag);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ActionHandler m_onAction;
    QList<QAbstractButton *> m_buttons;
};
