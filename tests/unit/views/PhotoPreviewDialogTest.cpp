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
        PhotoPreviewDialog sheet;
        sheet.setPhoto(photo(), metadata());
        QCOMPARE(sheet.titleText(), u"harbour.jpg"_s);
        QCOMPARE(sheet.captionText(), u"2048 × 1536 · 1.2 MB"_s);

        sheet.setPhoto(photo(), std::nullopt);
        QCOMPARE(sheet.titleText(), u"配图预览"_s);
        QCOMPARE(sheet.captionText(), QString());
    }

    void image_isFittedWithinTheMaximum()
    {
        PhotoPreviewDialog sheet;
        sheet.setPhoto(photo(), metadata());
        auto *imageView = sheet.findChild<QWidget *>(u"imageView"_s);
        QVERIFY(imageView);
        QCOMPARE(imageView->sizeHint(), QSize(666, 500));
        sheet.setPhoto(photo(300, 200), std::nullopt);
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
        PhotoPreviewDialog sheet;
        sheet.setPhoto(photo(), metadata());
        QSignalSpy dismissed(&sheet, &PhotoPreviewDialog::dismissed);
        QSignalSpy presented(&sheet, &PhotoPreviewDialog::presentedChanged);
        sheet.setPresented(true);
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        QVERIFY(sheet.isVisible());
        QCOMPARE(presented.count(), 1);

        if (byEscape)
            QTest::keyClick(&sheet, Qt::Key_Escape);
        else
            QTest::mouseClick(sheet.findChild<QPushButton *>(u"closeButton"_s), Qt::LeftButton);
        QVERIFY(!sheet.isVisible());
        QVERIFY(!sheet.isPresented());
        QCOMPARE(dismissed.count(), 1);
        QCOMPARE(presented.count(), 2);
        QCOMPARE(presented.last().at(0).toBool(), false);
    }

    void closeFromOutside_isNoDismissal()
    {
        PhotoPreviewDialog sheet;
        sheet.setPhoto(photo(), metadata());
        QSignalSpy dismissed(&sheet, &PhotoPreviewDialog::dismissed);
        sheet.setPresented(true);
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        sheet.setPresented(false);
        QVERIFY(!sheet.isVisible());
        QCOMPARE(dismissed.count(), 0);

        // And it opens again afterwards.
        sheet.setPresented(true);
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        QVERIFY(sheet.isVisible());
    }

    void photoRemovedWhileOpen_showsEmptySheet()
    {
        PhotoPreviewDialog sheet;
        sheet.setPhoto(photo(), metadata());
        sheet.setPresented(true);
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        sheet.setPhoto(QImage(), std::nullopt);
        QVERIFY(!sheet.grab().isNull());
        QVERIFY(sheet.isVisible());
        QCOMPARE(sheet.titleText(), u"配图预览"_s);
    }
};

QTEST_MAIN(PhotoPreviewDialogTest)
#include "PhotoPreviewDialogTest.moc"
