/*
 * Compares splash artwork prepared on background threads with the same artwork drawn directly. It
 * covers images and titles kept from an earlier run: which are used, which are drawn again, and
 * what is handed back for keeping. Tests that collect images in callbacks put the preparation in
 * an inner scope, because its destructor joins the threads and only then may the results be read.
 * The last tests cover held-back font work, an early end and the cache keys.
 */
#include "views/SplashArtwork.h"

#include <QApplication>
#include <QList>
#include <QTest>

class SplashArtworkTest : public QObject
{
    Q_OBJECT
private:
    // Derived from the application's font and palette on each call, so repeated calls give equal
    // styles as long as neither changes.
    static SplashArtwork::TitleStyle style()
    {
        return SplashArtwork::titleStyleFor(QApplication::font(), QApplication::palette());
    }

private Q_SLOTS:
    void preparedArtwork_isWhatTheCardWouldMakeItself()
    {
        const SplashArtwork made = SplashArtwork::make(2, style());
        QVERIFY(!made.icon.isNull());
        // Image sizes are in device pixels: 168 at a pixel ratio of 2 covers 84 logical units.
        QCOMPARE(made.icon.size(), QSize(168, 168));
        QVERIFY(!made.title.isNull());

        QImage handedOver;
        SplashArtwork prepared;
        {
            SplashArtworkPreparation preparation(2);
            // The empty second argument means there is no kept title to load, so the title has to
            // be drawn.
            preparation.setTitle(style(), {}, [&](const QImage &title) { handedOver = title; });
            prepared = preparation.artwork().get();
        }
        QCOMPARE(prepared.icon, made.icon);
        QCOMPARE(prepared.iconShadow, made.iconShadow);
        QCOMPARE(prepared.title, made.title);
        QVERIFY(prepared.titleStyle == style());
        // Nothing was kept yet: the title drawn is handed over to be kept.
        QCOMPARE(handedOver, made.title);
    }

    void keptTitle_isUsedAsItIs_andReplacedOnlyWhenItNoLongerMatches()
    {
        const QImage current = SplashArtwork::drawTitle(style(), 1);
        // Same size as the current title but different pixels: it could be shown, yet it no longer
        // matches what would be drawn.
        QImage stale(current.size(), QImage::Format_ARGB32_Premultiplied);
        stale.fill(Qt::red);

        for (const QImage &kept : {current, stale}) {
            // Set on the preparing thread, read once it has been joined.
            QList<QImage> handedOver;
            {
                SplashArtworkPreparation preparation(1);
                preparation.setTitle(
                    style(), [kept] { return kept; }, [&](const QImage &title) { handedOver.append(title); });
                // Holds for the stale title as well: it is shown this time, and the newly drawn
                // one is only handed over to replace it.
                QCOMPARE(preparation.artwork().get().title, kept);
            }
            // A matching title causes no call at all; a stale one causes exactly one, with the
            // current drawing.
            QCOMPARE(handedOver, kept == current ? QList<QImage>{} : QList<QImage>{current});
        }
    }

    void keptImages_areUsedAsTheyAre_andDrawnAndKeptOnlyWhenNoneFit()
    {
        const SplashArtwork drawn = SplashArtwork::makeImages(2);
        SplashArtwork foreign = drawn;
        // Red fill makes loaded images distinguishable from drawn ones, while the size and pixel
        // ratio still fit.
        foreign.icon.fill(Qt::red);
        // Made for ratio 1, so a preparation for ratio 2 must reject it and draw its own.
        SplashArtwork otherRatio = SplashArtwork::makeImages(1);
        struct Row
        {
            const char *name;
            SplashArtwork kept;
            bool isUsed;
        };
        for (const Row &row : {Row{"kept", foreign, true}, Row{"none", SplashArtwork(), false},
                               Row{"other pixel ratio", otherRatio, false}}) {
            QList<QImage> stored;
            SplashArtwork prepared;
            {
                // The callbacks refer to row and stored, both of which outlive the preparation in
                // the inner scope.
                SplashArtworkPreparation preparation(2, {.load = [&row] { return row.kept; },
                                                         .store =
                                                             [&](const SplashArtwork &images) {
                                                                 stored = {images.icon, images.iconShadow};
                                                             }});
                preparation.setTitle(style());
                prepared = preparation.artwork().get();
            }
            QCOMPARE(prepared.icon, row.isUsed ? foreign.icon : drawn.icon);
            const QList<QImage> drawnAndKept{drawn.icon, drawn.iconShadow};
            // Images that were used are not stored again; in the other two rows, the icon and its
            // shadow are each stored once.
            QCOMPARE(stored, row.isUsed ? QList<QImage>() : drawnAndKept);
        }
        // Separate keys keep images for different pixel ratios from replacing each other, and a
        // repeated call must find the same entry.
        QVERIFY(SplashArtwork::imagesCacheKey(1) != SplashArtwork::imagesCacheKey(2));
        QCOMPARE(SplashArtwork::imagesCacheKey(2), SplashArtwork::imagesCacheKey(2));
    }

    void heldBackFontWork_doesNotHoldBackTheArtwork()
    {
        const QImage current = SplashArtwork::drawTitle(style(), 1);
        // A kept title needs no font; one to be set fills the font database at once.
        for (const QImage &kept : {current, QImage()}) {
            // Declared before the preparation and therefore destroyed after it.
            FontConfigurationLoad fontConfiguration(SpareWork::WaitsUntilAllowed);
            SplashArtworkPreparation preparation(1, {}, SpareWork::WaitsUntilAllowed);
            preparation.setTitle(style(), [kept] { return kept; });
            // The time limit turns artwork that waits for the held-back work into a failed
            // comparison instead of an endless get().
            QCOMPARE(preparation.artwork().wait_for(std::chrono::seconds(10)), std::future_status::ready);
            // The null image leads to a drawn title, which must equal the kept one of the first
            // round.
            QCOMPARE(preparation.artwork().get().title, current);
            // Never allowed: destruction lets the threads finish.
        }
    }

    void preparationEndedBeforeItsTitle_endsItsThreads()
    {
        SplashArtworkPreparation preparation(1);
        // setTitle() is never called, so the real check is that the destructor returns at the end
        // of this scope instead of waiting for a title.
        QVERIFY(preparation.artwork().valid());
    }

    void cacheKey_changesWithWhatTheTitleLooksLike()
    {
        const SplashArtwork::TitleStyle base = style();
        // Each variant changes one property of the base style, so a key that ignored that property
        // would equal the base key and fail.
        SplashArtwork::TitleStyle otherText = base;
        otherText.text = QStringLiteral("Tolvane");
        SplashArtwork::TitleStyle otherColor = base;
        otherColor.color = Qt::red;
        SplashArtwork::TitleStyle otherFont = base;
        otherFont.font.setPointSize(31);
        const QString key = base.cacheKey(1);
        // An equal style built anew must give the same key, or a kept title would never be found
        // again.
        QCOMPARE(style().cacheKey(1), key);
        for (const QString &other :
             {base.cacheKey(2), otherText.cacheKey(1), otherColor.cacheKey(1), otherFont.cacheKey(1)})
            QVERIFY(other != key);
    }
};

QTEST_MAIN(SplashArtworkTest)
#include "SplashArtworkTest.moc"
