/*
 * Renders icons by symbol name and checks their pixels, then checks which theme icon name each
 * symbol maps to. The drawing tests turn the icon into an image and look at alpha and colour, so
 * they hold for a symbol whether or not it has a theme name. The mapping test needs the Adwaita
 * icons on the machine and is skipped without them.
 */
#include "views/SymbolIcons.h"

#include <QDir>
#include <QImage>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The highest alpha of any pixel, from 0 for a fully transparent or empty image to 255 for one
// with a solid pixel. It says nothing about how much of the image is drawn.
int strongestAlpha(const QImage &image)
{
    int strongest = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            strongest = std::max(strongest, qAlpha(image.pixel(x, y)));
    return strongest;
}

} // namespace

class SymbolIconsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // One row per symbol, so a failure names the symbol that broke. A symbol newly used by a
    // screen has to be added here by hand to be covered.
    void everyScreenSymbol_drawsInItsTint_data()
    {
        QTest::addColumn<QString>("symbol");
        // Every symbol the composer's screens name.
        for (const char *name : {"document-edit",
                                 "mail-folder-outbox",
                                 "document-save",
                                 "document-open-recent",
                                 "view-pin",
                                 "tolvane-pinned",
                                 "user-trash",
                                 "dialog-password",
                                 "tolvane-password-set",
                                 "changes-prevent",
                                 "object-select",
                                 "pan-down",
                                 "image-x-generic",
                                 "insert-image",
                                 "tolvane-photo-drop",
                                 "non-starred",
                                 "starred",
                                 "edit-copy",
                                 "view-refresh",
                                 "mail-send",
                                 "edit-clear",
                                 "tolvane-polish",
                                 "tolvane-window"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void everyScreenSymbol_drawsInItsTint()
    {
        QFETCH(QString, symbol);
        // Three unequal channels, so swapped channels or a plain black icon cannot pass for the
        // tint.
        const QColor tint(200, 30, 60);
        const QIcon icon = SymbolIcons::icon(symbol, tint);
        QVERIFY(!icon.isNull());
        // ARGB32 is not premultiplied, so the colour read from a pixel is the colour itself and
        // not one scaled by its alpha.
        const QImage image = icon.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(image.size(), QSize(32, 32));

        // Solid somewhere, and every solid pixel in the tint: themes' own colours never show.
        QCOMPARE(strongestAlpha(image), 255);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb px = image.pixel(x, y);
                // Antialiased edge pixels are left out: their colour is rounded when it is
                // converted from premultiplied form and can be slightly off the tint.
                if (qAlpha(px) == 255)
                    QCOMPARE(QColor(px).rgb(), tint.rgb());
            }
        }
    }

    void disabledIcon_isFaded()
    {
        const QIcon icon = SymbolIcons::icon(u"user-trash"_s, Qt::black);
        const QImage normal = icon.pixmap(QSize(16, 16), QIcon::Normal).toImage();
        const QImage disabled = icon.pixmap(QSize(16, 16), QIcon::Disabled).toImage();
        // Integer division: with a normal icon that reaches 255 the limit is 127, so the disabled
        // one may reach 126 at most.
        QVERIFY(strongestAlpha(disabled) < strongestAlpha(normal) / 2);
    }

    void unknownSymbol_givesNullIcon()
    {
        QVERIFY(SymbolIcons::icon(u"no.such.symbol"_s).isNull());
        // An unknown name gives an empty theme name, the same answer as for a known symbol that
        // has no theme icon, such as tolvane-polish below. Only the null icon tells the two apart.
        QCOMPARE(SymbolIcons::themeIconName(u"no.such.symbol"_s), QString());
    }

    void adwaita_suppliesThemeIcons_data()
    {
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("themeName");
        QTest::newRow("tray icon") << u"document-edit"_s << u"document-edit-symbolic"_s;
        QTest::newRow("card flag") << u"starred"_s << u"starred-symbolic"_s;
        QTest::newRow("queue send") << u"document-save"_s << u"document-save-symbolic"_s;
        // This symbol still draws in the tint test above, so an empty theme name does not mean a
        // missing icon.
        QTest::newRow("drawn: no theme has it") << u"tolvane-polish"_s << QString();
    }

    void adwaita_suppliesThemeIcons()
    {
        // Checked before the row's data is fetched, so every row is skipped when the theme folder
        // is absent.
        if (!QDir(u"/usr/share/icons/Adwaita"_s).exists())
            QSKIP("adwaita-icon-theme is not installed");
        QFETCH(QString, symbol);
        QFETCH(QString, themeName);
        QCOMPARE(SymbolIcons::themeIconName(symbol), themeName);
    }
};

QTEST_MAIN(SymbolIconsTest)
#include "SymbolIconsTest.moc"
