/*
 * Checks the strip that stands for an attached photo: its title, its row of facts, its two buttons
 * and the shortening of long file names. Most tests pass a small image with optional metadata to
 * setPhoto() and then read the texts or the child widgets, which are found by object name. Title
 * and facts come from the metadata, so each has cases for metadata that is partly or wholly
 * absent. The last tests look at ElidedLabel, first inside the view and then through its static
 * elide() alone.
 */
#include "views/PhotoAttachmentView.h"

#include "views/ElidedLabel.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Only the name and capture date vary. The fixed size and byte count are what facts_data() expects
// back as 4032 × 3024 and 2.4 MB.
DraftPhotoMetadata metadata(std::optional<QString> fileName,
                            std::optional<QDateTime> captureDate = std::nullopt)
{
    DraftPhotoMetadata m;
    m.originalFileName = std::move(fileName);
    m.captureDate = captureDate;
    m.pixelWidth = 4032;
    m.pixelHeight = 3024;
    m.byteCount = 2'400'000;
    return m;
}

// At 120 by 80 the image differs from the 4032 by 3024 in the metadata, so a size read from the
// image would fail the facts test.
QImage photo()
{
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    return image;
}

} // namespace

// Makes the optional usable as a column type in addColumn() and QFETCH(). The macro belongs at
// global scope, outside the namespace above.
Q_DECLARE_METATYPE(std::optional<DraftPhotoMetadata>)

class PhotoAttachmentViewTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void title_data()
    {
        QTest::addColumn<std::optional<DraftPhotoMetadata>>("meta");
        QTest::addColumn<QString>("expected");
        QTest::newRow("pasted photo") << std::optional(metadata(u"剪贴板图片.jpg"_s)) << u"剪贴板图片.jpg"_s;
        QTest::newRow("no file name") << std::optional(metadata(std::nullopt)) << u"已添加配图"_s;
        // The optional holds a value here, but an empty one, so testing only whether a name is
        // present would give a blank title.
        QTest::newRow("empty file name") << std::optional(metadata(QString())) << u"已添加配图"_s;
        QTest::newRow("no metadata") << std::optional<DraftPhotoMetadata>() << u"已添加配图"_s;
        QTest::newRow("markup stays text")
            << std::optional(metadata(u"<b>bold</b>.png"_s)) << u"<b>bold</b>.png"_s;
    }

    void title()
    {
        QFETCH(std::optional<DraftPhotoMetadata>, meta);
        QFETCH(QString, expected);
        PhotoAttachmentView view;
        view.setPhoto(photo(), meta);
        QCOMPARE(view.titleText(), expected);
        auto *label = view.findChild<ElidedLabel *>(u"titleLabel"_s);
        QVERIFY(label);
        // Plain text format keeps a file name with tags in it from being shown as markup.
        QCOMPARE(label->textFormat(), Qt::PlainText);
    }

    void facts_data()
    {
        QTest::addColumn<std::optional<DraftPhotoMetadata>>("meta");
        QTest::addColumn<QStringList>("expected");
        // Local time, so the expected 09:30 holds in whatever time zone the test runs.
        const QDateTime taken(QDate(2024, 5, 1), QTime(9, 30), Qt::LocalTime);
        // Separators count as texts of their own: two facts give three entries, three facts give
        // five. 2400000 bytes as 2.4 MB also proves units of 1000, as units of 1024 would give
        // 2.3.
        QTest::newRow("without capture date")
            << std::optional(metadata(u"a.jpg"_s)) << QStringList{u"4032 × 3024"_s, u"·"_s, u"2.4 MB"_s};
        QTest::newRow("with capture date")
            << std::optional(metadata(u"a.jpg"_s, taken))
            << QStringList{u"4032 × 3024"_s, u"·"_s, u"2.4 MB"_s, u"·"_s, u"拍摄于 2024-05-01 09:30"_s};
        QTest::newRow("no metadata") << std::optional<DraftPhotoMetadata>() << QStringList();
    }

    void facts()
    {
        QFETCH(std::optional<DraftPhotoMetadata>, meta);
        QFETCH(QStringList, expected);
        PhotoAttachmentView view;
        // A photo with facts first, so the second call has something to replace.
        view.setPhoto(photo(), metadata(u"old.jpg"_s, QDateTime::currentDateTime()));
        view.setPhoto(photo(), meta);
        view.show();
        // With no metadata the list has to be empty, so the facts of the first photo must be
        // removed and not just left in place.
        QCOMPARE(view.factTexts(), expected);
        // isVisible() is true only inside a shown window, which is why the view is shown before
        // this.
        QCOMPARE(view.findChild<QWidget *>(u"factsRow"_s)->isVisible(), meta.has_value());
    }

    void byteCount_usesDecimalUnits_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("kilobytes") << qint64(1'500) << u"1.5 kB"_s;
        // 1234567 / 1000000 is 1.23, shown with one decimal as 1.2.
        QTest::newRow("megabytes") << qint64(1'234'567) << u"1.2 MB"_s;
    }

    void byteCount_usesDecimalUnits()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, expected);
        QCOMPARE(PhotoAttachmentView::byteCountText(bytes), expected);
    }

    void buttons_requestPreviewAndRemoval()
    {
        PhotoAttachmentView view;
        view.setPhoto(photo(), metadata(u"a.jpg"_s));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QSignalSpy preview(&view, &PhotoAttachmentView::previewRequested);
        QSignalSpy remove(&view, &PhotoAttachmentView::removeRequested);

        auto *thumbnail = view.findChild<QAbstractButton *>(u"thumbnailButton"_s);
        QVERIFY(thumbnail);
        QCOMPARE(thumbnail->toolTip(), u"点击查看大图"_s);
        QTest::mouseClick(thumbnail, Qt::LeftButton);
        QCOMPARE(preview.count(), 1);
        // Both counters are read after each click, so a button that sent the other's signal, or
        // both, would be caught.
        QCOMPARE(remove.count(), 0);

        auto *removeButton = view.findChild<QToolButton *>(u"removeButton"_s);
        QVERIFY(removeButton);
        QCOMPARE(removeButton->toolTip(), u"移除配图"_s);
        QTest::mouseClick(removeButton, Qt::LeftButton);
        QCOMPARE(remove.count(), 1);
        QCOMPARE(preview.count(), 1);
    }

    void longName_isShortenedInTheMiddleKeepingTheExtension()
    {
        const QString name = u"IMG_20240501_093000_the_long_walk_along_the_harbour_wall_at_dawn.jpeg"_s;
        PhotoAttachmentView view;
        view.setPhoto(photo(), metadata(name));
        // The width is fixed before showing, too narrow for this name, so the label has to shorten
        // it.
        view.resize(320, view.sizeHint().height());
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        auto *label = view.findChild<ElidedLabel *>(u"titleLabel"_s);
        // The label keeps the whole name apart from the shortened text it displays.
        QCOMPARE(label->fullText(), name);
        QVERIFY(label->text() != name);
        QVERIFY(label->text().startsWith(u"IMG_"_s));
        QVERIFY(label->text().endsWith(u".jpeg"_s));
        QVERIFY(label->text().contains(u"…"_s));
    }

    void elide_protectsShortExtensions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("extension") << u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.jpeg"_s << u".jpeg"_s;
        // Only the part after the last dot is the extension. Counting from the first dot would try
        // to protect nearly the whole name.
        QTest::newRow("dotted stem") << u"my.trip.aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.png"_s << u".png"_s;
    }

    void elide_protectsShortExtensions()
    {
        QFETCH(QString, text);
        QFETCH(QString, suffix);
        // The width is measured with the same metrics that elide() gets, so the result does not
        // hang on which font is installed.
        const QFontMetrics fm(QFont{});
        // Narrow enough that plain middle elision would cut into the extension.
        const int width = fm.horizontalAdvance(u"aaa…aa"_s);
        const QString shown = ElidedLabel::elide(text, fm, width);
        QVERIFY2(shown.endsWith(suffix), qPrintable(shown));
        // The ellipsis proves that the text was shortened; the whole name would also end with the
        // suffix.
        QVERIFY(shown.contains(u"…"_s));
    }
};

QTEST_MAIN(PhotoAttachmentViewTest)
#include "PhotoAttachmentViewTest.moc"
