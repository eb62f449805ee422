#include "views/FloatingMarkdownBarView.h"

#include <QAbstractButton>
#include <QEnterEvent>
#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(MarkdownFormatAction)

namespace {

QImage grabButton(QAbstractButton *button)
{
    return button->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class FloatingMarkdownBarViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void buttons_runTheirActionsInOrder_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("toolTip");
        QTest::addColumn<MarkdownFormatAction>("action");
        QTest::newRow("bold") << 0 << u"B"_s << u"加粗 (Ctrl+B)"_s << MarkdownFormatAction::Bold;
        QTest::newRow("italic") << 1 << u"I"_s << u"倾斜 (Ctrl+I)"_s << MarkdownFormatAction::Italic;
        QTest::newRow("h2") << 2 << u"H2"_s << u"大标题 H2 (Ctrl+Shift+2)"_s << MarkdownFormatAction::H2;
        QTest::newRow("h3") << 3 << u"H3"_s << u"小标题 H3 (Ctrl+Shift+3)"_s << MarkdownFormatAction::H3;
        QTest::newRow("quote") << 4 << u"\u201C"_s << u"引用 (Ctrl+Shift+')"_s << MarkdownFormatAction::Quote;
    }
    void buttons_runTheirActionsInOrder()
    {
        QFETCH(int, index);
        QFETCH(QString, title);
        QFETCH(QString, toolTip);
        QFETCH(MarkdownFormatAction, action);
        QList<MarkdownFormatAction> received;
        FloatingMarkdownBarView bar([&](MarkdownFormatAction a) { received.append(a); });
        bar.show();
        QCOMPARE(bar.buttons().size(), 5);
        QAbstractButton *button = bar.buttons().at(index);
        QCOMPARE(button->text(), title);
        QCOMPARE(button->toolTip(), toolTip);
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(received, QList<MarkdownFormatAction>{action});
    }

    void bar_hasItsFixedSize()
    {
        FloatingMarkdownBarView bar({});
        QCOMPARE(bar.size(), QSize(204, 34));
        QCOMPARE(bar.sizeHint(), QSize(204, 34));
        QCOMPARE(bar.focusPolicy(), Qt::NoFocus);
    }

    void handleButton_ignoresUnknownTags()
    {
        int calls = 0;
        FloatingMarkdownBarView bar([&](MarkdownFormatAction) { ++calls; });
        bar.handleButton(-1);
        bar.handleButton(5);
        QCOMPARE(calls, 0);
        bar.handleButton(4);
        QCOMPARE(calls, 1);
    }

    void click_leavesTheFocusWhereItWas()
    {
        QWidget window;
        auto *field = new QWidget(&window);
        field->setFocusPolicy(Qt::StrongFocus);
        auto *bar = new FloatingMarkdownBarView({}, &window);
        bar->move(0, 40);
        window.resize(260, 100);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        field->setFocus();
        QTest::mouseClick(bar->buttons().at(0), Qt::LeftButton);
        QVERIFY(field->hasFocus());
    }

    void hover_tintsTheButtonAndLeavingClearsIt()
    {
        FloatingMarkdownBarView bar({});
        bar.show();
        QAbstractButton *button = bar.buttons().at(2);
        const QImage plain = grabButton(button);
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(button, &enter);
        const QImage hovered = grabButton(button);
        QVERIFY(hovered != plain);
        // The tint is a faint fill of the label colour over the bar, away from the title too.
        const QPoint inside(button->width() / 2, 2);
        const QColor before = plain.pixelColor(inside);
        const QColor after = hovered.pixelColor(inside);
        const int change = qAbs(after.red() - before.red()) + qAbs(after.green() - before.green()) +
                           qAbs(after.blue() - before.blue());
        QVERIFY2(change > 3 && change < 90, qPrintable(QString::number(change)));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(button, &leave);
        QCOMPARE(grabButton(button), plain);
    }
};

QTEST_MAIN(FloatingMarkdownBarViewTest)
#include "FloatingMarkdownBarViewTest.moc"
