#include "views/SplashArtwork.h"

#include <QApplication>
#include <QList>
#include <QTest>

class SplashArtworkTest : public QObject
{
    Q_OBJECT
private:
    static SplashArtwork::TitleStyle style()
    {
        return SplashArtwork::titleStyleFor(QApplication::font(), QApplication::palette());
    }

private Q_SLOTS:
    void preparedArtwork_isWhatTheCardWouldMakeItself()
    {
        const SplashArtwork made = SplashArtwork::make(2, style());
        QVERIFY(!made.icon.isNull());
        QCOMPARE(made.icon.size(), QSize(168, 168));
        QVERIFY(!made.title.isNull());

        QImage handedOver;
        SplashArtwork prepared;
        {
            SplashArtworkPreparation preparation(2);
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
        QImage stale(current.size(), QImage::Format_ARGB32_Premultiplied);
        stale.fill(Qt::red);

        for (const QImage &kept : {current, stale}) {
            // Set on the preparing thread, read once it has been joined.
            QList<QImage> handedOver;
            {
                SplashArtworkPreparation preparation(1);
                preparation.setTitle(
                    style(), [kept] { return kept; }, [&](const QImage &title) { handedOver.append(title); });
                QCOMPARE(preparation.artwork().get().title, kept);
            }
            QCOMPARE(handedOver, kept == current ? QList<QImage>{} : QList<QImage>{current});
        }
    }

    void preparationEndedBeforeItsTitle_endsItsThreads()
    {
        SplashArtworkPreparation preparation(1);
        QVERIFY(preparation.artwork().valid());
    }

    void cacheKey_changesWithWhatTheTitleLooksLike()
    {
        const SplashArtwork::TitleStyle base = style();
        SplashArtwork::TitleStyle otherText = base;
        otherText.text = QStringLiteral("Tolvane");
        SplashArtwork::TitleStyle otherColor = base;
        otherColor.color = Qt::red;
        SplashArtwork::TitleStyle otherFont = base;
        otherFont.font.setPointSize(31);
        const QString key = base.cacheKey(1);
        QCOMPARE(style().cacheKey(1), key);
        for (const QString &other :
             {base.cacheKey(2), otherText.cacheKey(1), otherColor.cacheKey(1), otherFont.cacheKey(1)})
            QVERIFY(other != key);
    }
};

QTEST_MAIN(SplashArtworkTest)
#include "SplashArtworkTest.moc"
