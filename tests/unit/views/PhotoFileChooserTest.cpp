#include "views/PhotoFileChooser.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QImage>
#include <QLineEdit>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

class PhotoFileChooserTest : public QObject
{
    Q_OBJECT
private:
    // Runs choose() and, once its dialog is up, hands the dialog to act.
    template <typename Act> std::optional<QString> chooseWith(Act act)
    {
        QWidget parent;
        parent.show();
        bool seen = false;
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, this, [&] {
            // Found among the visible windows rather than as the active modal one: on a loaded
            // machine the dialog may be up before the window system has activated it.
            QFileDialog *dialog = nullptr;
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (auto *candidate = qobject_cast<QFileDialog *>(widget);
                    candidate && candidate->isVisible())
                    dialog = candidate;
            if (!dialog || seen)
                return;
            seen = true;
            act(dialog, &parent);
        });
        poll.start();
        const auto result = PhotoFileChooser::choose(&parent);
        [&] {
            QVERIFY(seen);
        }();
        return result;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Qt's own dialog, which the test can drive, rather than a platform one.
        QApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
        QVERIFY(QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)));
    }

    void choose_opensInPicturesOrHome_withNoFileName_data()
    {
        QTest::addColumn<bool>("hasPictures");
        QTest::newRow("pictures folder") << true;
        QTest::newRow("no pictures folder") << false;
    }
    void choose_opensInPicturesOrHome_withNoFileName()
    {
        QFETCH(bool, hasPictures);
        const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        QVERIFY(QDir().mkpath(pictures));
        const auto restore = qScopeGuard([&] { QDir().mkpath(pictures); });
        // rmdir() takes only an empty folder: nothing of anyone's is at stake.
        if (!hasPictures)
            QVERIFY(QDir().rmdir(pictures));
        const QString expected = hasPictures ? pictures : QDir::homePath();
        // Something to list, so the test can tell when the folder has been read: Qt fills the name
        // box from the start path only then, and a check before it would pass whatever it held.
        const QString marker = QDir(expected).filePath(u"marker.png"_s);
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(marker));
        const auto removeMarker = qScopeGuard([&] { QFile::remove(marker); });

        QCOMPARE(PhotoFileChooser::startFolder(), expected);
        chooseWith([&](QFileDialog *dialog, QWidget *) {
            const auto close = qScopeGuard([&] { dialog->reject(); });
            QCOMPARE(QFileInfo(dialog->directory().absolutePath()).canonicalFilePath(),
                     QFileInfo(expected).canonicalFilePath());
            auto *model = dialog->findChild<QFileSystemModel *>();
            QVERIFY(model);
            QTRY_VERIFY(model->index(marker).isValid() && model->rowCount(model->index(expected)) > 0);
            QCoreApplication::processEvents();
            auto *fileName = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s);
            QVERIFY(fileName);
            QCOMPARE(fileName->text(), QString());
        });
    }

    void nameFilter_coversTheCommonImageTypesOnly()
    {
        const QString filter = PhotoFileChooser::nameFilter();
        QVERIFY(filter.startsWith(u"图片（JPEG、PNG、HEIC、WebP、GIF 等） ("_s));
        for (const QString &pattern : {u"*.jpg"_s, u"*.jpeg"_s, u"*.png"_s, u"*.tiff"_s, u"*.webp"_s})
            QVERIFY2(filter.contains(pattern), qPrintable(pattern));
        QVERIFY(!filter.contains(u"*.txt"_s));
        QVERIFY(!filter.contains(u" * "_s));
    }

    void choose_asksForOneExistingImage()
    {
        QTemporaryDir dir;
        const QString photo = dir.filePath(u"海边.png"_s);
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QVERIFY(image.save(photo));

        const auto chosen = chooseWith([&](QFileDialog *dialog, QWidget *parent) {
            QCOMPARE(dialog->windowTitle(), u"选择 1 张配图"_s);
            QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
            QCOMPARE(dialog->nameFilters(), QStringList{PhotoFileChooser::nameFilter()});
            // The combo box names the formats in words, not the first of dozens of patterns.
            QVERIFY(dialog->testOption(QFileDialog::HideNameFilterDetails));
            QCOMPARE(dialog->parentWidget(), parent);
            // Typed as a whole path, as a user may: selectFile() drops a file the dialog's folder
            // model has not read yet, which on a loaded machine can take a while.
            auto *fileName = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s);
            QVERIFY(fileName);
            fileName->setText(photo);
            static_cast<QDialog *>(dialog)->accept();
        });
        QCOMPARE(chosen, std::optional<QString>(photo));
    }

    void choose_cancelled_givesNothing()
    {
        const auto chosen = chooseWith([](QFileDialog *dialog, QWidget *) { dialog->reject(); });
        QCOMPARE(chosen, std::nullopt);
    }
};

QTEST_MAIN(PhotoFileChooserTest)
#include "PhotoFileChooserTest.moc"
