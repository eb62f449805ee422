#pragma once

#include <QObject>

#include <functional>

// Tells when a widget comes on screen and when it leaves it (shown with its window, hidden,
// minimised, closed), once each way: for work that only matters while someone can see its result.
// The last call may come while the widget is being destroyed: onChange must not touch it.
class OnScreenWatch : public QObject
{
    Q_OBJECT
public:
    OnScreenWatch(QWidget *widget, std::function<void(bool onScreen)> onChange);
    ~OnScreenWatch() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow(bool onScreen);

    std::function<void(bool)> m_onChange;
    bool m_onScreen = false;
};
