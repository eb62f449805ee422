/*
 * Exercises the splash overlay through its whole life on a bare window: icon, start state,
 * entrance, stay, leaving and stacking. Each test gets a fresh window from init and parents a
 * splash to it. Showing the window sets the splash going, so spies and start-state checks come
 * before show(). Later stages run on real timers and are polled with time limits.
 */
#include "views/SplashView.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

class SplashViewTest : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<QWidget> m_window;

private Q_SLOTS:
    void init()
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(820, 520);
    }

    // Deletes the splashes the tests made with new, since the window is their parent.
    void cleanup() { m_window.reset(); }

    void artwork_isInTheResources()
    {
        // On the stack, so it is destroyed before the window and takes itself off the window's
        // child list.
        SplashView splash(m_window.get());
        QVERIFY(splash.hasIcon());
    }

    void startState_untilShown()
    {
        auto *splash = new SplashView(m_window.get());
        QVERIFY(!splash->isAnimating());
        QCOMPARE(splash->entranceProgress(), 0.0);
        m_window->show();
        // Shown, but no animation frame has run yet: the first paint is the start state.
        QVERIFY(splash->isAnimating());
        QCOMPARE(splash->entranceProgress(), 0.0);
        QCOMPARE(splash->geometry(), m_window->rect());
    }

    void entrance_playsOnce()
    {
        auto *splash = new SplashView(m_window.get());
        // Set up before the show, so it counts from the first change.
        QSignalSpy animating(splash, &SplashView::isAnimatingChanged);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QTRY_COMPARE_WITH_TIMEOUT(splash->entranceProgress(), 1.0, 2000);

        // A resize or a hide and show later redraws the settled state; nothing replays.
        m_window->resize(900, 600);
        QCOMPARE(splash->geometry(), m_window->rect());
        splash->hide();
        splash->show();
        QCOMPARE(splash->entranceProgress(), 1.0);
        QCOMPARE(animating.count(), 1);
    }

    void leaves_afterItsStayAndFinishesOnce()
    {
        auto *splash = new SplashView(m_window.get());
        QSignalSpy finished(splash, &SplashView::finished);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QVERIFY(splash->isVisible());
        QCOMPARE(splash->leaveProgress(), 0.0);

        QTRY_VERIFY_WITH_TIMEOUT(splash->leaveProgress() > 0.0, 2000);
        QVERIFY(splash->testAttribute(Qt::WA_TransparentForMouseEvents));
        QVERIFY(finished.wait(2000));
        QVERIFY(!splash->isVisible());
        QVERIFY(splash->hasFinished());
        // Waits one more full stay and leave, long enough for a second finish to be counted.
        QTest::qWait(SplashView::kStayMs + SplashView::kLeaveMs);
        QCOMPARE(finished.count(), 1);
    }

    void staysAboveWidgetsAddedLater()
    {
        auto *splash = new SplashView(m_window.get());
        m_window->show();
        // Qt stacks a new sibling on top, so the splash has to raise itself again.
        auto *late = new QWidget(m_window.get());
        late->setGeometry(m_window->rect());
        late->show();
        // childAt() passes over widgets that are transparent for mouse events, so this has to
        // match before the splash starts leaving.
        QTRY_COMPARE(m_window->childAt(10, 10), splash);
    }
};

QTEST_MAIN(SplashViewTest)
#include "SplashViewTest.moc"
