/*
 * Watches the spinner's QTimer child while its target widget and the window around it are shown
 * and hidden. Spinning is what the caller asked for; ticking also requires the target to be
 * visible, so the tests check the two separately.
 */
#include "views/ProgressSpinner.h"

#include <QTest>
#include <QTimer>
#include <QWidget>

#include <memory>

// A spinner repaints its widget only while that widget is on screen: a composer hidden in the tray
// while it sends must not wake up 60 times a second for nobody.
class ProgressSpinnerTest : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<QWidget> m_window;
    // Owned by m_window as its child, so resetting the window in cleanup() deletes it too.
    QWidget *m_target = nullptr;

    static bool ticks(const ProgressSpinner &spinner)
    {
        const auto *timer = spinner.findChild<QTimer *>();
        // A spinner that has no timer child counts as not ticking.
        return timer && timer->isActive();
    }

private Q_SLOTS:
    void init()
    {
        m_window = std::make_unique<QWidget>();
        m_target = new QWidget(m_window.get());
    }

    void cleanup() { m_window.reset(); }

    void hiddenWindow_stopsTheTicksButKeepsSpinning()
    {
        ProgressSpinner spinner(m_target);
        m_window->show();
        spinner.setSpinning(true);
        QVERIFY(ticks(spinner));

        m_window->hide();
        QVERIFY(spinner.isSpinning());
        QVERIFY(!ticks(spinner));

        // Showing the window must resume the ticks without another call to setSpinning().
        m_window->show();
        QVERIFY(ticks(spinner));
        spinner.setSpinning(false);
        QVERIFY(!ticks(spinner));
    }

    void startedWhileHidden_ticksOnceShown()
    {
        ProgressSpinner spinner(m_target);
        spinner.setSpinning(true);
        QVERIFY(spinner.isSpinning());
        QVERIFY(!ticks(spinner));
        m_window->show();
        QVERIFY(ticks(spinner));
    }

    void hiddenTarget_inAShownWindow_doesNotTick()
    {
        ProgressSpinner spinner(m_target);
        m_window->show();
        // Hides the child alone: a visible window is not enough when the target itself is hidden.
        m_target->hide();
        spinner.setSpinning(true);
        QVERIFY(!ticks(spinner));
        m_target->show();
        QVERIFY(ticks(spinner));
    }
};

QTEST_MAIN(ProgressSpinnerTest)
#include "ProgressSpinnerTest.moc"
