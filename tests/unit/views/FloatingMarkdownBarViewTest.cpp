/*
 * Checks the floating formatting bar through its public surface: which action each button hands to
 * the callback, the fixed size, focus behaviour, opacity and hover tint. Behaviour tests build a
 * bar with a callback that records or counts, click a button or call handleButton, then compare
 * what arrived. Appearance tests grab widgets into images of one fixed pixel format and compare
 * pixels. Each test builds its own bar, so no state passes between them.
 */
#include "views/FloatingMarkdownBarView.h"

#include <QAbstractButton>
#include <QEnterEvent>
#include <QPainter>
#include <QTest>

using namespace Qt::StringLiterals;

// Registers the enum with Qt's metatype system, through which the action column below stores and
// fetches its values.
Q_DECLARE_METATYPE(MarkdownFormatAction)

namespace {

QImage grabButton(QAbstractButton *button)
{
    // Two images are equal only when their formats match, so each grab is brought to one format
    // before tests compare them or read pixels.
    return button->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// What lies under the bar in the editor, in one flat colour.
class Backdrop : public QWidget
{
public:
    explicit Backdrop(QColor color)
        : m_color(color)
    {}

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), m_color); }

private:
    QColor m_color;
};

QPalette schemePalette(bool dark)
{
    // Both schemes keep window and text far apart: HSL lightness is about 245 against 30 in the
    // light one and 44 against 233 in the dark one. The contrast check further down asks for more
    // than 120.
    QPalette palette;
    const QColor window = dark ? QColor(0x2a, 0x2a, 0x2e) : QColor(0xf6, 0xf5, 0xf4);
    const QColor text = dark ? QColor(0xe8, 0xe8, 0xea) : QColor(0x1e, 0x1e, 0x1e);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, dark ? QColor(0x1f, 0x1f, 0x22) : QColor(Qt::white));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, dark ? QColor(0x3a, 0x3a, 0x40) : QColor(0xef, 0xef, 0xef));
    palette.setColor(QPalette::ButtonText, text);
    return palette;
}

} // namespace

class FloatingMarkdownBarViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void buttons_runTheirActionsInOrder_data()
    {
        // The index is the position in buttons(), so a reordered bar fails here even if each
        // button still works.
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
        // The whole list is compared, so a click that reported its action twice would fail as well
        // as one that reported the wrong action.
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
        // Five buttons give the tags 0 to 4; -1 and 5 are the nearest values outside that range
        // and must not reach the callback.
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
        // A widget has focus only while its window is active, so without this wait the last check
        // could fail whatever the bar does.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        field->setFocus();
        QTest::mouseClick(bar->buttons().at(0), Qt::LeftButton);
        QVERIFY(field->hasFocus());
    }

    void bar_isOpaqueOverTheText_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void bar_isOpaqueOverTheText()
    {
        QFETCH(bool, dark);
        // The bar over two very different texts: what it shows must not depend on what is behind.
        const auto barOver = [dark](const QColor &behind) {
            // The backdrop is the bar's parent: it hands down the palette and deletes the bar on
            // return. The grabbed image is a value and outlives both.
            Backdrop backdrop(behind);
            backdrop.setPalette(schemePalette(dark));
            backdrop.resize(260, 80);
            auto *bar = new FloatingMarkdownBarView({}, &backdrop);
            bar->move(20, 20);
            backdrop.show();
            // Inside the rounded frame: the corners are drawn smooth over what is behind.
            return backdrop.grab(bar->geometry().adjusted(8, 8, -8, -8))
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        };
        const QImage overRed = barOver(QColor(255, 0, 0));
        QCOMPARE(overRed, barOver(QColor(0, 0, 255)));

        // And the labels read against the bar.
        FloatingMarkdownBarView bar({});
        bar.setPalette(schemePalette(dark));
        // With the 204 by 34 bar, the grab covers its inner 188 by 18, and (1, 1) there is a point
        // 9 pixels in from the bar's top left corner.
        const QColor material = overRed.pixelColor(1, 1);
        const QColor label = bar.buttons().at(0)->palette().color(QPalette::WindowText);
        QVERIFY2(qAbs(material.lightness() - label.lightness()) > 120, qPrintable(material.name()));
    }

    void hover_tintsTheButtonAndLeavingClearsIt()
    {
        FloatingMarkdownBarView bar({});
        bar.show();
        QAbstractButton *button = bar.buttons().at(2);
        const QImage plain = grabButton(button);
        // The event is sent straight to the button, so the hover does not depend on where the real
        // pointer is.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(button, &enter);
        const QImage hovered = grabButton(button);
        QVERIFY(hovered != plain);
        // The tint is a faint fill of the label colour over the bar, away from the title too.
        const QPoint inside(button->width() / 2, 2);
        const QColor before = plain.pixelColor(inside);
        const QColor after = hovered.pixelColor(inside);
        // Sum of the three channel differences: 10 per channel gives 30 and passes, 1 per channel
        // gives 3 and is too weak to count as a tint.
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
