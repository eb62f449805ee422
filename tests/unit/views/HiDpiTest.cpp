// The hand-painted controls, symbols and the splash are drawn in the screen's own device pixels at
// every scale: a grab has as many pixels as the widget has points times the scale, and a hard edge
// of a painted shape stays hard (no resampled, blurred artwork); moved to a screen of another scale,
// they are drawn anew for it.

#include "support/RowInChild.h"
#include "views/AccentButton.h"
#include "views/ChipButton.h"
#include "views/IconLabel.h"
#include "views/ProgressSpinner.h"
#include "views/SplashArtwork.h"
#include "views/SplashView.h"
#include "views/SymbolButton.h"
#include "views/SymbolIcons.h"
#include "views/ToggleSwitch.h"
#include "views/ViewStyle.h"

#include <QApplication>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QSvgRenderer>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Paints one icon the way the controls do, through QIcon::paint.
class IconHost : public QWidget
{
public:
    IconHost(QIcon icon, int side)
        : m_icon(std::move(icon))
        , m_side(side)
    {
        setFixedSize(side + 8, side + 8);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Window));
        m_icon.paint(&painter, QRect(4, 4, m_side, m_side));
    }

private:
    QIcon m_icon;
    int m_side;
};

// The largest difference of a colour channel between the grab, from the given device pixel on,
// and what the reference would put there (its whole picture, or the middle half of it).
int difference(const QImage &grab, QPoint at, const QImage &reference, bool middleOnly)
{
    const QRect area = middleOnly ? QRect(reference.width() / 4, reference.height() / 4,
                                          reference.width() / 2, reference.height() / 2)
                                  : reference.rect();
    int most = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QPoint p = at + QPoint(x, y);
            if (!grab.rect().contains(p))
                return 255;
            const QRgb a = grab.pixel(p);
            const QRgb b = reference.pixel(x, y);
            most = std::max({most, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                             std::abs(qBlue(a) - qBlue(b))});
        }
    }
    return most;
}

// How far the grab is from the shape painted directly at its device size, where it is near the
// expected place (a whole device pixel either way).
using Reference = std::function<int(const QImage &grab)>;

int nearestMatch(const QImage &grab, QPointF expected, const QImage &reference, bool middleOnly)
{
    int best = 255;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const QPoint at(int(std::floor(expected.x())) + dx, int(std::floor(expected.y())) + dy);
            best = std::min(best, difference(grab, at, reference, middleOnly));
        }
    }
    return best;
}

// A symbol painted by its engine straight into device pixels, as the grab should show it.
Reference symbolReference(const QIcon &icon, int side)
{
    return [icon, side](const QImage &grab) {
        const qreal dpr = grab.devicePixelRatio();
        const int deviceSide = int(std::lround(side * dpr));
        QImage reference(deviceSide, deviceSide, QImage::Format_RGB32);
        reference.fill(ViewStyle::lightPalette().color(QPalette::Window));
        QPainter painter(&reference);
        painter.drawPixmap(0, 0, icon.pixmap(QSize(deviceSide, deviceSide), 1.0));
        painter.end();
        return nearestMatch(grab, QPointF(4, 4) * dpr, reference, false);
    };
}

// The splash picture rendered from its drawing at device size; the icon's middle is compared.
Reference splashReference()
{
    return [](const QImage &grab) {
        const qreal dpr = grab.devicePixelRatio();
        const int deviceSide = int(std::lround(SplashArtwork::kIconSide * dpr));
        QImage reference(deviceSide, deviceSide, QImage::Format_ARGB32_Premultiplied);
        reference.fill(Qt::transparent);
        QSvgRenderer renderer(SplashArtwork::iconResourcePath());
        QPainter painter(&reference);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(reference.rect()));
        painter.end();
        // Found by its top edge, right of the rounded corner.
        const int left = int((grab.width() / dpr / 2 - SplashArtwork::kIconSide / 2) * dpr);
        int top = -1;
        for (int y = 0; y < grab.height() && top < 0; ++y) {
            const QColor c = grab.pixelColor(left + int((SplashArtwork::kIconRadius + 4) * dpr), y);
            if (c.red() - c.blue() > 60)
                top = y;
        }
        return top < 0 ? 255 : nearestMatch(grab, QPointF(left, top), reference, true);
    };
}

struct Control
{
    std::unique_ptr<QWidget> window;
    QWidget *shown = nullptr;
    Reference reference;
};

Control makeControl(const QString &name)
{
    const QPalette pal = ViewStyle::lightPalette();
    Control control;
    if (name == u"ToggleSwitch"_s) {
        auto *toggle = new ToggleSwitch(QString());
        toggle->setChecked(true);
        toggle->setFixedSize(40, 24);
        control.window.reset(toggle);
    } else if (name == u"SymbolButton"_s) {
        auto *button = new SymbolButton;
        button->setSymbol(u"mail-send"_s, 13, ViewStyle::primary(pal));
        button->setTile(ViewStyle::accent(pal, 0.2), 7);
        button->setBadge(true, ViewStyle::orange(pal));
        button->setSide(30);
        control.window.reset(button);
    } else if (name == u"ChipButton"_s) {
        auto *chip = new ChipButton;
        chip->setLeadingSymbol(u"starred"_s, 11, ViewStyle::accent(pal));
        chip->setFill(ViewStyle::primary(pal, 0.12));
        chip->setStroke(ViewStyle::primary(pal, 0.5));
        control.window.reset(chip);
    } else if (name == u"AccentButton"_s) {
        auto *button = new AccentButton;
        button->setSymbol(u"mail-send"_s);
        control.window.reset(button);
    } else if (name == u"ProgressSpinner"_s) {
        control.window = std::make_unique<IconHost>(ProgressSpinner::icon(ViewStyle::primary(pal)), 20);
    } else if (name == u"SymbolIcons"_s) {
        const QIcon icon = SymbolIcons::icon(u"user-trash"_s, ViewStyle::primary(pal));
        control.window = std::make_unique<IconHost>(icon, 16);
        control.reference = symbolReference(icon, 16);
    } else if (name == u"IconLabel"_s) {
        const QIcon icon = SymbolIcons::icon(u"mail-folder-outbox"_s, ViewStyle::orange(pal));
        auto *label = new IconLabel;
        label->setIcon(icon, 16, 4);
        control.window.reset(label);
        control.reference = symbolReference(icon, 16);
    } else if (name == u"SplashView"_s) {
        control.window = std::make_unique<QWidget>();
        control.window->resize(320, 240);
        control.shown = new SplashView(control.window.get());
        control.reference = splashReference();
    }
    if (!control.shown)
        control.shown = control.window.get();
    control.window->setPalette(pal);
    return control;
}

// Luminance of each pixel along a row or a column.
QList<int> lineOf(const QImage &image, bool row, int at)
{
    QList<int> values;
    const int length = row ? image.width() : image.height();
    for (int i = 0; i < length; ++i)
        values << qGray(row ? image.pixel(i, at) : image.pixel(at, i));
    return values;
}

// The most pixels in between the two sides of a hard edge along a line. An edge is a run of
// steps of one direction with a clear contrast end to end (a soft shadow has none); the pixels in
// between are those clearly apart from both ends.
int widestEdge(const QList<int> &line)
{
    constexpr int kContrast = 48;
    int widest = 0;
    qsizetype start = 0;
    for (qsizetype i = 1; i <= line.size(); ++i) {
        const auto direction = [&line](qsizetype at) {
            const int step = line[at] - line[at - 1];
            return step > 1 ? 1 : step < -1 ? -1 : 0;
        };
        if (i < line.size() && direction(i) != 0 && (i == start + 1 || direction(i) == direction(start + 1)))
            continue;
        const int from = line[start];
        const int to = line[i - 1];
        const int contrast = std::abs(to - from);
        if (contrast >= kContrast) {
            int between = 0;
            for (qsizetype k = start; k < i; ++k)
                between += std::abs(line[k] - from) > contrast / 6 && std::abs(line[k] - to) > contrast / 6;
            widest = std::max(widest, between);
        }
        start = i - 1;
        if (i < line.size() && direction(i) == 0)
            start = i;
    }
    return widest;
}

// The lines an edge is looked for on: through the middle of the control.
QList<QList<int>> probes(const QImage &image)
{
    return {lineOf(image, true, image.height() / 2), lineOf(image, false, image.width() / 2)};
}

qreal currentScale()
{
    return qEnvironmentVariable("QT_SCALE_FACTOR", u"1"_s).toDouble();
}

} // namespace

class HiDpiTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void control_isDrawnAtTheScreensPixels_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<qreal>("scale");
        for (const QString &control :
             {u"ToggleSwitch"_s, u"SymbolButton"_s, u"ChipButton"_s, u"AccentButton"_s, u"ProgressSpinner"_s,
              u"SymbolIcons"_s, u"IconLabel"_s, u"SplashView"_s}) {
            for (const qreal scale : {1.0, 1.25, 1.5, 2.0})
                QTest::addRow("%s@%g", qPrintable(control), scale) << control << scale;
        }
    }

    void control_isDrawnAtTheScreensPixels()
    {
        QFETCH(QString, control);
        QFETCH(qreal, scale);
        if (!qFuzzyCompare(currentScale(), scale)) {
            // The scale is the application's from its start: this row runs in a process of its own.
            runChild(
                {{u"QT_SCALE_FACTOR"_s, QString::number(scale)}, {u"QT_QPA_PLATFORM"_s, u"offscreen"_s}});
            return;
        }

        Control made = makeControl(control);
        made.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(made.window.get()));
        settle(made);
        verifyDrawnAt(made, scale);
    }

    // Moved to a screen of another scale, the control and its artwork are made anew for it.
    void control_isRedrawnOnAScreenOfAnotherScale_data()
    {
        QTest::addColumn<QString>("control");
        for (const QString &control : controls())
            QTest::newRow(qPrintable(control)) << control;
    }

    void control_isRedrawnOnAScreenOfAnotherScale()
    {
        QFETCH(QString, control);
        if (QGuiApplication::screens().size() < 2) {
            // Two screens side by side, of scale 1 and 2: a process of its own.
            QTemporaryFile config;
            QVERIFY(config.open());
            config.write(R"({"screens": [
                {"name": "one", "x": 0, "y": 0, "width": 1280, "height": 800, "dpr": 1},
                {"name": "two", "x": 1280, "y": 0, "width": 1280, "height": 800, "dpr": 2}]})");
            config.close();
            runChild({{u"QT_QPA_PLATFORM"_s, u"offscreen:configfile="_s + config.fileName()}});
            return;
        }
        Control made = makeControl(control);
        made.window->setScreen(QGuiApplication::screens().at(0));
        made.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(made.window.get()));
        settle(made);
        QCOMPARE(made.shown->grab().devicePixelRatio(), 1.0);
        made.window->windowHandle()->setScreen(QGuiApplication::screens().at(1));
        QTRY_COMPARE(made.shown->devicePixelRatioF(), 2.0);
        verifyDrawnAt(made, 2.0);
    }

private:
    static QStringList controls()
    {
        return {u"ToggleSwitch"_s,    u"SymbolButton"_s, u"ChipButton"_s, u"AccentButton"_s,
                u"ProgressSpinner"_s, u"SymbolIcons"_s,  u"IconLabel"_s,  u"SplashView"_s};
    }

    // Runs the current row in a process of its own, in the given environment.
    static void runChild(const QList<std::pair<QString, QString>> &variables)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const auto &[name, value] : variables)
            environment.insert(name, value);
        if (const auto failure = runRowInChild(environment))
            QFAIL(failure->constData());
    }

    static void settle(const Control &made)
    {
        if (auto *splash = qobject_cast<SplashView *>(made.shown)) {
            // Settled and kept up: the looks while it stays, not while it fades.
            for (QTimer *stay : splash->findChildren<QTimer *>())
                stay->stop();
            QTRY_COMPARE(splash->entranceProgress(), 1.0);
            QCOMPARE(splash->leaveProgress(), 0.0);
        }
    }

    static void verifyDrawnAt(const Control &made, qreal scale)
    {
        QWidget *shown = made.shown;
        QCOMPARE(shown->devicePixelRatioF(), scale);

        const QImage image = shown->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(image.size(), (QSizeF(shown->size()) * scale).toSize());

        // The splash's picture has soft shading of its own: it is compared with its drawing.
        int widest = 0;
        if (!qobject_cast<SplashView *>(shown)) {
            for (const QList<int> &line : probes(image))
                widest = std::max(widest, widestEdge(line));
        }
        QVERIFY2(widest <= 2, qPrintable(u"an edge blurred over %1 device pixels"_s.arg(widest)));
        if (made.reference) {
            const int off = made.reference(image);
            QVERIFY2(off <= 3, qPrintable(u"%1 levels away from the shape drawn at device size"_s.arg(off)));
        }
    }
};

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    HiDpiTest tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "HiDpiTest.moc"
