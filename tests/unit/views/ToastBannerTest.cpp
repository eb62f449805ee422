#include "views/ToastBanner.h"

#include <QPainter>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The composer under the toast, in one flat colour, in a light or a dark palette.
class Host : public QWidget
{
public:
    Host(QColor color, bool dark)
        : m_color(color)
    {
        QPalette palette;
        palette.setColor(QPalette::Window, dark ? QColor(0x2a, 0x2a, 0x2e) : QColor(0xf6, 0xf5, 0xf4));
        palette.setColor(QPalette::WindowText, dark ? QColor(0xe8, 0xe8, 0xea) : QColor(0x24, 0x1f, 0x31));
        setPalette(palette);
        resize(400, 200);
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), m_color); }

private:
    QColor m_color;
};

} // namespace

class ToastBannerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void shownToast_isOpaqueOverWhatIsBehind_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void shownToast_isOpaqueOverWhatIsBehind()
    {
        QFETCH(bool, dark);
        Host overRed(QColor(255, 0, 0), dark);
        Host overBlue(QColor(0, 0, 255), dark);
        auto *red = new ToastBanner(&overRed);
        auto *blue = new ToastBanner(&overBlue);
        for (QWidget *host : {&overRed, &overBlue})
            host->show();
        red->setMessage(u"已保存"_s);
        blue->setMessage(u"已保存"_s);
        // Inside the capsule, left of its text; nothing while the toast is still below the host's
        // edge. While it fades in, the two differ as what is behind them does.
        const auto inside = [](ToastBanner *toast) {
            if (!toast->isVisible() || !toast->parentWidget()->rect().contains(toast->geometry()))
                return QString();
            const QImage shot = toast->parentWidget()->grab(toast->geometry()).toImage();
            return shot.pixelColor(18, shot.height() / 2).name();
        };
        QTRY_VERIFY(!inside(red).isEmpty() && !inside(blue).isEmpty());
        QTRY_COMPARE(inside(red), inside(blue));
    }
};

QTEST_MAIN(ToastBannerTest)
#include "ToastBannerTest.moc"
