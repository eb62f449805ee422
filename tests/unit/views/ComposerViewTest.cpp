/*
 * Drives a ComposerView on top of a model from the test rig, feeding it synthetic keys, drags and
 * signals and checking the widgets as well as the model behind them. A fresh rig is made before
 * each test; tests that need a window then call make(), and showWindow() where exposure, focus or
 * visibility matters. Effects are checked in both directions: typed text has to reach the draft,
 * and changes made on the model have to show in the view.
 */
#include "views/ComposerView.h"

#include "support/ComposerTestRig.h"
#include "views/DropOverlay.h"
#include "views/HeaderBarView.h"
#include "views/MarkdownEditor.h"
#include "views/PairingCodePopover.h"
#include "views/PhotoAttachmentView.h"
#include "views/PhotoPreviewDialog.h"
#include "views/SymbolButton.h"
#include "views/ToastBanner.h"

#include <QAbstractScrollArea>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

QImage photo()
{
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(QColor(20, 120, 200));
    return image;
}

// The caller keeps ownership and must hold the data for as long as drag events refer to it,
// because Qt's drag events store the bare pointer.
std::unique_ptr<QMimeData> fileDrag(const QString &path)
{
    auto mime = std::make_unique<QMimeData>();
    mime->setUrls({QUrl::fromLocalFile(path)});
    return mime;
}

std::unique_ptr<QMimeData> textDrag()
{
    auto mime = std::make_unique<QMimeData>();
    mime->setText(u"just words"_s);
    return mime;
}

} // namespace

class ComposerViewTest : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<ComposerTestRig> m_rig;
    std::unique_ptr<ComposerViewModel> m_model;
    std::unique_ptr<ComposerView> m_view;

    // Leaves the view hidden, so a test can arrange state before showing it. The size of 820 by
    // 520 lies above the 780 by 460 minimum.
    void make()
    {
        m_model = m_rig->makeModel();
        m_view = std::make_unique<ComposerView>(*m_model);
        m_view->resize(820, 520);
    }

    void showWindow()
    {
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    }

    // The editor's text surface, whatever editor the window holds.
    QAbstractScrollArea *textArea() const
    {
        // The editor can be the scroll area itself or merely contain one, in which case a matching
        // descendant is taken. With neither the result is null, which editor_isBoundToTheText
        // checks before it types.
        if (auto *area = qobject_cast<QAbstractScrollArea *>(m_view->editor()))
            return area;
        return m_view->editor()->findChild<QAbstractScrollArea *>();
    }
    // Read through Qt's property system so that the helpers need not know the concrete editor
    // class. A widget without the property would yield an invalid QVariant, which turns into an
    // empty string here and into false below.
    QString editorText() const { return textArea()->property("plainText").toString(); }
    bool editorReadOnly() const { return textArea()->property("readOnly").toBool(); }

    // Sends one event straight to the target, aimed at its centre in its own coordinates, and
    // returns once it has been handled. A type other than enter, move or drop goes out as a leave,
    // which carries no data and leaves m_lastAccepted untouched.
    void drag(QWidget *target, QEvent::Type type, const QMimeData *mime)
    {
        const QPoint centre = target->rect().center();
        if (type == QEvent::DragEnter) {
            QDragEnterEvent event(centre, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &event);
            m_lastAccepted = event.isAccepted();
        } else if (type == QEvent::DragMove) {
            QDragMoveEvent event(centre, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &event);
            m_lastAccepted = event.isAccepted();
        } else if (type == QEvent::Drop) {
            QDropEvent event(QPointF(centre), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &event);
            m_lastAccepted = event.isAccepted();
        } else {
            QDragLeaveEvent event;
            QCoreApplication::sendEvent(target, &event);
        }
    }
    // Outcome of the latest enter, move or drop. Qt Test runs the test functions on one object and
    // init() does not reset this, so read it only after a drag() call in the same test.
    bool m_lastAccepted = false;

private Q_SLOTS:
    void init() { m_rig = std::make_unique<ComposerTestRig>(); }

    void cleanup()
    {
        // The view refers to the model and the model was made by the rig, so teardown runs in the
        // reverse of that order.
        m_view.reset();
        m_model.reset();
        m_rig.reset();
    }

    void content_hasItsMinimumSize()
    {
        make();
        QCOMPARE(m_view->minimumSize(), QSize(780, 460));
        // An explicit minimum size overrides the hint from the layout, so this second check is
        // what notices contents that need more than 780 pixels across.
        QVERIFY(m_view->minimumSizeHint().width() <= 780);
    }

    void editor_isBoundToTheText()
    {
        make();
        showWindow();
        QVERIFY(textArea());
        QTest::keyClicks(textArea()->viewport(), u"hi"_s);
        QCOMPARE(m_model->draft()->text(), u"hi"_s);
        QVERIFY(m_view->headerBar()->clearButton()->isEnabled());

        // The other direction of the binding: clearing on the model has to empty the editor too.
        m_model->clearDraft();
        QCOMPARE(editorText(), QString());
    }

    void editor_placeholderNamesThePasteKeysAsThisPlatformDoes()
    {
        make();
        auto *editor = qobject_cast<MarkdownEditor *>(m_view->editor());
        QVERIFY(editor);
        QCOMPARE(editor->placeholder(), u"记录此刻的生活感悟…（支持拖入或 Ctrl+V 粘贴 1 张图片）"_s);
    }

    void editor_readOnlyWhileEditingIsLocked()
    {
        make();
        m_model->setText(u"draft"_s);
        QVERIFY(!editorReadOnly());
        // The flags are set directly, so no sending or polishing runs. The unlocked check between
        // them shows that either flag locks the editor by itself.
        ComposerTestAccess::setIsSending(*m_model, true);
        QVERIFY(editorReadOnly());
        ComposerTestAccess::setIsSending(*m_model, false);
        QVERIFY(!editorReadOnly());
        ComposerTestAccess::setIsPolishing(*m_model, true);
        QVERIFY(editorReadOnly());
    }

    void ctrlReturnInTheEditor_sends()
    {
        make();
        showWindow();
        // Exposure is not enough here: a widget gets keyboard focus only while its window is
        // active.
        m_view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
        textArea()->setFocus();
        QTest::keyClicks(textArea()->viewport(), u"from the keyboard"_s);
        QTest::keyClick(textArea()->viewport(), Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(m_model->delivery()->pendingQueue().size(), 1);
        QCOMPARE(m_model->delivery()->pendingQueue().first().payload.body, u"from the keyboard"_s);
        QCOMPARE(editorText(), QString());
    }

    void fileDrag_showsTheDropHighlight_data()
    {
        QTest::addColumn<bool>("overEditor");
        QTest::newRow("over the window") << false;
        QTest::newRow("over the editor") << true;
    }

    void fileDrag_showsTheDropHighlight()
    {
        QFETCH(bool, overEditor);
        make();
        showWindow();
        // In the second row the event lands on the editor's viewport, deep inside the window, and
        // the window-wide highlight still has to appear.
        QWidget *target = overEditor ? textArea()->viewport() : static_cast<QWidget *>(m_view.get());
        const auto mime = fileDrag(u"/tmp/photo.jpg"_s);
        drag(target, QEvent::DragEnter, mime.get());
        QVERIFY(m_lastAccepted);
        QVERIFY(m_view->isDragTargeted());
        QVERIFY(m_view->dropOverlay()->isPresented());
        // With this attribute Qt passes over the overlay when it looks for the widget under the
        // pointer, so a drag stays with what lies beneath.
        QVERIFY(m_view->dropOverlay()->testAttribute(Qt::WA_TransparentForMouseEvents));
        QCOMPARE(m_view->dropOverlay()->message(), u"松开以添加配图（最多 1 张）"_s);

        drag(target, QEvent::DragLeave, nullptr);
        // Polled because the highlight may outlast the leave event. After the drop below it must
        // already be gone when the event returns.
        QTRY_VERIFY(!m_view->isDragTargeted());
        QVERIFY(!m_view->dropOverlay()->isPresented());

        // A drop ends the highlight and goes to the photo intake; the editor gets no path as text.
        drag(target, QEvent::DragEnter, mime.get());
        drag(target, QEvent::Drop, mime.get());
        QVERIFY(!m_view->isDragTargeted());
        QCOMPARE(editorText(), QString());
    }

    void textDrag_showsNoHighlight()
    {
        make();
        showWindow();
        const auto mime = textDrag();
        drag(m_view.get(), QEvent::DragEnter, mime.get());
        QVERIFY(!m_lastAccepted);
        QVERIFY(!m_view->isDragTargeted());
        QVERIFY(!m_view->dropOverlay()->isPresented());
    }

    // The kind of data decides, not the file name: a web URL is refused although it ends in .png.
    // An image counts both as a decoded QImage and as raw bytes offered under image/png; the few
    // bytes given are no complete picture, so the offered format is enough.
    void carriesPhoto_takesFilesAndImagesOnly()
    {
        QVERIFY(ComposerView::carriesPhoto(fileDrag(u"/tmp/a.png"_s).get()));
        QVERIFY(!ComposerView::carriesPhoto(textDrag().get()));
        QMimeData web;
        web.setUrls({QUrl(u"https://example.com/a.png"_s)});
        QVERIFY(!ComposerView::carriesPhoto(&web));
        QMimeData image;
        image.setImageData(photo());
        QVERIFY(ComposerView::carriesPhoto(&image));
        QMimeData png;
        png.setData(u"image/png"_s, QByteArray("\x89PNG"));
        QVERIFY(ComposerView::carriesPhoto(&png));
    }

    // The position check adds 1 because QRect::bottom() is one less than y plus height. At a view
    // height of 520 the expected value is 458, so the banner's geometry ends at 470, 12 pixels
    // below that line.
    void toast_showsTheMessageAsText()
    {
        make();
        showWindow();
        QVERIFY(!m_view->toastBanner()->isPresented());
        m_model->showToast(u"<b>not bold</b>"_s);
        QVERIFY(m_view->toastBanner()->isPresented());
        QCOMPARE(m_view->toastBanner()->message(), u"<b>not bold</b>"_s);
        // Lifted 62 above the bottom edge once it has come in.
        QTRY_COMPARE(m_view->toastBanner()->geometry().bottom() + 1 - 12, m_view->height() - 62);

        ComposerTestAccess::setToastMessage(*m_model, std::nullopt);
        // The presented flag drops at once, while the widget itself may hide later, hence the
        // polling on the next line.
        QVERIFY(!m_view->toastBanner()->isPresented());
        QTRY_VERIFY(m_view->toastBanner()->isHidden());
    }

    void photo_stripAndPreviewFollowTheModel()
    {
        make();
        showWindow();
        QVERIFY(m_view->photoAttachment()->isHidden());
        // Image and metadata are set separately through the test access, without going through the
        // photo intake. The pixel size agrees with the 60 by 40 image from photo().
        DraftPhotoMetadata metadata;
        metadata.originalFileName = u"剪贴板图片.jpg"_s;
        metadata.pixelWidth = 60;
        metadata.pixelHeight = 40;
        metadata.byteCount = 1000;
        ComposerTestAccess::setAttachedImage(*m_model, photo());
        ComposerTestAccess::setAttachedPhotoMetadata(*m_model, metadata);
        QVERIFY(!m_view->photoAttachment()->isHidden());
        QCOMPARE(m_view->photoAttachment()->titleText(), u"剪贴板图片.jpg"_s);

        // Emitting the strip's own signal stands in for a click on it. The view's flag must change
        // at once; the dialog may take a few turns of the event loop to appear.
        Q_EMIT m_view->photoAttachment()->previewRequested();
        QVERIFY(m_view->isShowingPhotoPreview());
        QTRY_VERIFY(m_view->photoPreviewDialog()->isVisible());
        QCOMPARE(m_view->photoPreviewDialog()->titleText(), u"剪贴板图片.jpg"_s);

        // The photo goes while the dialog is open: it stays, empty.
        ComposerTestAccess::setAttachedImage(*m_model, std::nullopt);
        QVERIFY(m_view->photoPreviewDialog()->isVisible());
        QVERIFY(m_view->photoPreviewDialog()->image().isNull());
        QVERIFY(m_view->photoAttachment()->isHidden());

        // Closing from the dialog's side has to bring the view's flag back in step.
        QTest::keyClick(m_view->photoPreviewDialog(), Qt::Key_Escape);
        QTRY_VERIFY(!m_view->photoPreviewDialog()->isVisible());
        QVERIFY(!m_view->isShowingPhotoPreview());

        // Removing the photo closes its preview.
        ComposerTestAccess::setAttachedImage(*m_model, photo());
        Q_EMIT m_view->photoAttachment()->previewRequested();
        QTRY_VERIFY(m_view->photoPreviewDialog()->isVisible());
        // Unlike the image being cleared on the model above, which leaves the dialog open, a
        // removal asked for on the strip closes the preview and also detaches the photo from the
        // model.
        Q_EMIT m_view->photoAttachment()->removeRequested();
        QVERIFY(!m_view->isShowingPhotoPreview());
        QTRY_VERIFY(!m_view->photoPreviewDialog()->isVisible());
        QVERIFY(!m_model->photo()->hasPhoto());
    }

    void popoverOpenedWhileHidden_opensWithTheWindow()
    {
        make();
        // A popover requested before its window is shown has to wait: it stays invisible here and
        // must appear after exposure without a second request.
        m_view->headerBar()->setIsShowingPairingCodePopover(true);
        QVERIFY(!m_view->headerBar()->pairingCodePopover()->isVisible());
        showWindow();
        QTRY_VERIFY(m_view->headerBar()->pairingCodePopover()->isVisible());
    }
};

// Widgets need a QApplication, which this main creates. The moc include after it is required
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(ComposerViewTest)
#include "ComposerViewTest.moc"
