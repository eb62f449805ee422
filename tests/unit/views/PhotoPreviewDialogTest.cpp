/*
 * Drives a preview dialog through its setters and through real key and mouse events, then checks
 * the texts, sizes, visibility and signals that result. Each test builds its own dialog and fills
 * it from photo(), with metadata() or with none, so no state passes between tests. Tests that need
 * a window on screen call setPresented(true) and wait for exposure before they close it, grab it
 * or take the photo away.
 */
#include "views/PhotoPreviewDialog.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

DraftPhotoMetadata metadata()
{
    DraftPhotoMetadata m;
    m.originalFileName = u"harbour.jpg"_s;
    // Set so that the header test proves something: the expected caption has the size and byte
    // count but no trace of this date.
    m.captureDate = QDateTime(QDate(2024, 5, 1), QTime(9, 30), Qt::LocalTime);
    m.pixelWidth = 2048;
    m.pixelHeight = 1536;
    m.byteCount = 1'234'567;
    return m;
}

QImage photo(int width = 2048, int height = 1536)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(200, 120, 40));
    return image;
}

} // namespace

class PhotoPreviewDialogTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void header_showsNameAndFactsWithoutDate()
    {
        PhotoPreviewDialog dialog;
        dialog.setPhoto(photo(), metadata());
        QCOMPARE(dialog.titleText(), u"harbour.jpg"_s);
        QCOMPARE(dialog.captionText(), u"2048 × 1536 · 1.2 MB"_s);

        // Reusing the same dialog shows that the earlier name and facts are cleared, not just
        // never set. The photo is still there; only its metadata is gone.
        dialog.setPhoto(photo(), std::nullopt);
        QCOMPARE(dialog.titleText(), u"配图预览"_s);
        QCOMPARE(dialog.captionText(), QString());
    }

    void image_isFittedWithinTheMaximum()
    {
        PhotoPreviewDialog dialog;
        dialog.setPhoto(photo(), metadata());
        auto *imageView = dialog.findChild<QWidget *>(u"imageView"_s);
        QVERIFY(imageView);
        // At 4:3, a height of 500 gives a width of 666.67, and the expected size drops the
        // fraction. The 300 × 200 photo below keeps its size, so small photos are not enlarged.
        QCOMPARE(imageView->sizeHint(), QSize(666, 500));
        dialog.setPhoto(photo(300, 200), std::nullopt);
        QCOMPARE(imageView->sizeHint(), QSize(300, 200));
    }

    void userClose_reportsDismissal_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("Escape") << true;
        QTest::newRow("close button") << false;
    }

    void userClose_reportsDismissal()
    {
        QFETCH(bool, byEscape);
        PhotoPreviewDialog dialog;
        dialog.setPhoto(photo(), metadata());
        // Both spies are attached before the dialog opens, so opening is the first
        // presentedChanged and closing the second.
        QSignalSpy dismissed(&dialog, &PhotoPreviewDialog::dismissed);
        QSignalSpy presented(&dialog, &PhotoPreviewDialog::presentedChanged);
        dialog.setPresented(true);
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(dialog.isVisible());
        QCOMPARE(presented.count(), 1);

        if (byEscape)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            QTest::mouseClick(dialog.findChild<QPushButton *>(u"closeButton"_s), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QVERIFY(!dialog.isPresented());
        QCOMPARE(dismissed.count(), 1);
        QCOMPARE(presented.count(), 2);
        QCOMPARE(presented.last().at(0).toBool(), false);
    }

    void closeFromOutside_isNoDismissal()
    {
        PhotoPreviewDialog dialog;
        dialog.setPhoto(photo(), metadata());
        QSignalSpy dismissed(&dialog, &PhotoPreviewDialog::dismissed);
        dialog.setPresented(true);
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The program closes the dialog here, so unlike Escape or the button it must not emit
        // dismissed.
        dialog.setPresented(false);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dismissed.count(), 0);

        // And it opens again afterwards.
        dialog.setPresented(true);
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(dialog.isVisible());
    }

    void photoRemovedWhileOpen_showsEmptySheet()
    {
        PhotoPreviewDialog dialog;
        dialog.setPhoto(photo(), metadata());
        dialog.setPresented(true);
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.setPhoto(QImage(), std::nullopt);
        // grab() renders the dialog, which exercises painting with a null image.
        QVERIFY(!dialog.grab().isNull());
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.titleText(), u"配图预览"_s);
    }
};

QTEST_MAIN(PhotoPreviewDialogTest)
#include "PhotoPreviewDialogTest.moc"
