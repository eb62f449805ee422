/*
 * Lays out the composer as header, editor section and footer, and turns photo drags, pastes and
 * preview requests into calls on the view model. Drags over the editor are caught by an event
 * filter and handed to the same handlers as drags over the bare widget, so one flag,
 * m_isDragTargeted, drives the overlay. Photo changes come back through photoChanged to
 * updatePhoto(), which refreshes both the attachment view and the preview dialog. Whether the
 * preview is open is kept in m_isShowingPhotoPreview; the dialog itself is built only when first
 * needed.
 */
#include "views/ComposerView.h"

#include "services/L10n.h"
#include "services/PhotoProcessor.h"
#include "viewmodels/ComposerViewModel.h"
#include "views/Divider.h"
#include "views/DropOverlay.h"
#include "views/FooterBarView.h"
#include "views/HeaderBarView.h"
#include "views/MarkdownEditor.h"
#include "views/PhotoAttachmentView.h"
#include "views/PhotoPreviewDialog.h"
#include "views/ToastBanner.h"
#include "views/ViewStyle.h"

#include <QClipboard>
#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

ComposerView::ComposerView(ComposerViewModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("composerView"));
    setMinimumSize(kMinimumSize);
    setAcceptDrops(true);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new HeaderBarView(m_model, this);
    column->addWidget(m_header);
    column->addWidget(new Divider(this));
    // Must run before the connections below, because it creates m_photoAttachment. The stretch of
    // 1 gives this section the spare height.
    column->addWidget(makeEditorSection(), 1);
    column->addWidget(new Divider(this));
    m_footer = new FooterBarView(m_model, this);
    column->addWidget(m_footer);

    // The overlay and the toast stay out of the column, so they take no room in it, and being
    // created last they are stacked above the other children.
    m_dropOverlay = new DropOverlay(this);
    m_dropOverlay->setObjectName(QStringLiteral("dropOverlay"));
    m_toast = new ToastBanner(this);
    m_toast->setObjectName(QStringLiteral("toastBanner"));

    m_dragLeaveTimer = new QTimer(this);
    m_dragLeaveTimer->setSingleShot(true);
    // Zero defers the hiding to the next pass of the event loop. Moving from the composer onto the
    // editor sends a leave and then an enter; the enter stops the timer first, so the overlay does
    // not flicker.
    m_dragLeaveTimer->setInterval(0);
    connect(m_dragLeaveTimer, &QTimer::timeout, this, [this] { setIsDragTargeted(false); });

    connect(m_photoAttachment, &PhotoAttachmentView::previewRequested, this,
            [this] { setIsShowingPhotoPreview(true); });
    connect(m_photoAttachment, &PhotoAttachmentView::removeRequested, this, [this] {
        m_model.removePhoto();
        setIsShowingPhotoPreview(false);
    });
    // A new draft has no photo to preview.
    connect(m_model.draft(), &ComposerDraft::resetting, this, [this] { setIsShowingPhotoPreview(false); });

    connect(m_model.photo(), &PhotoAttachment::photoChanged, this, &ComposerView::updatePhoto);
    connect(m_model.toast(), &ComposerToast::messageChanged, this,
            [this] { m_toast->setMessage(m_model.toast()->message()); });

    // The signals report only later changes, so the model's current state is pushed into the
    // widgets once by hand.
    updatePhoto();
    updatePreviewDialog();
    m_dropOverlay->setPresented(m_isDragTargeted);
    m_toast->setMessage(m_model.toast()->message());
}

ComposerView::~ComposerView() = default;

void ComposerView::setIsDragTargeted(bool value)
{
    if (m_isDragTargeted == value)
        return;
    m_isDragTargeted = value;
    m_dropOverlay->setPresented(value);
}

void ComposerView::setIsShowingPhotoPreview(bool value)
{
    // A repeated request, such as a dismissal after the preview was already closed, ends here
    // without touching the dialog.
    if (m_isShowingPhotoPreview == value)
        return;
    m_isShowingPhotoPreview = value;
    updatePreviewDialog();
}

QWidget *ComposerView::makeEditorSection()
{
    auto *section = new QWidget(this);
    section->setObjectName(QStringLiteral("editorSection"));
    auto *layout = new QVBoxLayout(section);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(12);
    installEditor(section, layout);
    m_photoAttachment = new PhotoAttachmentView(section);
    m_photoAttachment->setObjectName(QStringLiteral("photoAttachment"));
    layout->addWidget(m_photoAttachment);
    return section;
}

void ComposerView::installEditor(QWidget *parent, QVBoxLayout *section)
{
    auto *editor = new MarkdownEditor(parent);
    editor->setObjectName(QStringLiteral("editor"));
    editor->bind(m_model);
    // The table's key names the Command key; the shown text names this platform's keys.
    editor->setPlaceholder(L10n::trShortcuts("记录此刻的生活感悟…（支持拖入或 ⌘V 粘贴 1 张图片）"));
    // The composer takes the clipboard's image, whatever the editor was offered along.
    editor->setOnPasteImage([this](const QMimeData *) {
        // The clipboard pointer is tested before use; without a clipboard the model is handed
        // null.
        const QClipboard *clipboard = QGuiApplication::clipboard();
        return m_model.pastePhotoFromClipboard(clipboard ? clipboard->mimeData() : nullptr);
    });
    section->addWidget(editor, 1);
    m_editor = editor;
    routeDropsToComposer(editor);
    // Typing can start as soon as the window opens.
    editor->textView()->setFocus();
}

QWidget *ComposerView::editor() const
{
    return m_editor;
}

void ComposerView::routeDropsToComposer(QWidget *widget)
{
    // A text editor takes drops itself and would insert a dropped file's path as text; photos go
    // to the window's drop target instead, everything else stays the editor's. Drags reach a
    // scroll area's viewport, wherever it sits inside the editor.
    widget->installEventFilter(this);
    // Only the scroll areas that exist now get the filter, so the editor has to be fully built
    // before this call. findChildren() leaves out the widget itself, hence the separate check
    // below.
    QList<QAbstractScrollArea *> areas = widget->findChildren<QAbstractScrollArea *>();
    if (auto *area = qobject_cast<QAbstractScrollArea *>(widget))
        areas.prepend(area);
    for (QAbstractScrollArea *area : std::as_const(areas))
        area->viewport()->installEventFilter(this);
}

// Any local file counts, whatever its type: a dragged "notes.txt" gives true and is left for
// handleDroppedMimeData() to judge. A web address alone gives false unless image data or an image
// format comes with it.
bool ComposerView::carriesPhoto(const QMimeData *mime)
{
    if (!mime)
        return false;
    const QList<QUrl> urls = mime->urls();
    if (std::any_of(urls.cbegin(), urls.cend(), [](const QUrl &url) { return url.isLocalFile(); }))
        return true;
    if (mime->hasImage())
        return true;
    const QStringList formats = mime->formats();
    return std::any_of(formats.cbegin(), formats.cend(), PhotoProcessor::isImageMimeName);
}

void ComposerView::dragEnterEvent(QDragEnterEvent *event)
{
    if (!carriesPhoto(event->mimeData())) {
        event->ignore();
        return;
    }
    // A leave from the widget the drag has just crossed may still be pending and would hide the
    // overlay again.
    m_dragLeaveTimer->stop();
    setIsDragTargeted(true);
    // Copy is forced so that a source proposing a move does not take its file away after the drop.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void ComposerView::dragMoveEvent(QDragMoveEvent *event)
{
    if (!carriesPhoto(event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void ComposerView::dragLeaveEvent(QDragLeaveEvent *event)
{
    m_dragLeaveTimer->start();
    event->accept();
}

void ComposerView::dropEvent(QDropEvent *event)
{
    // A drop is not followed by a leave, so the overlay is taken down here, before the data is
    // examined and even when the drop is then refused.
    m_dragLeaveTimer->stop();
    setIsDragTargeted(false);
    // The model sees only data that passes carriesPhoto(), and its own refusal also rejects the
    // drop.
    if (!carriesPhoto(event->mimeData()) || !m_model.handleDroppedMimeData(event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

bool ComposerView::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true keeps a photo drag from the editor. Breaking out passes the event to the base
    // class, which does not consume it, so dragged text still reaches the editor.
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto *drag = static_cast<QDragEnterEvent *>(event);
        if (!carriesPhoto(drag->mimeData()))
            break;
        dragEnterEvent(drag);
        return true;
    }
    case QEvent::DragMove: {
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (!carriesPhoto(drag->mimeData()))
            break;
        dragMoveEvent(drag);
        return true;
    }
    case QEvent::DragLeave:
        // A leave event carries no data to test, so the flag tells whether a photo drag is ending.
        // The event is not consumed, and the editor can finish its own drag handling.
        if (m_isDragTargeted)
            m_dragLeaveTimer->start();
        break;
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        if (!carriesPhoto(drop->mimeData()))
            break;
        dropEvent(drop);
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void ComposerView::updatePhoto()
{
    const auto image = m_model.photo()->image();
    // Without an image the attachment view is only hidden; setPhoto() is skipped and it keeps what
    // it last showed.
    m_photoAttachment->setVisible(image.has_value());
    if (image)
        m_photoAttachment->setPhoto(*image, m_model.photo()->metadata());
    updatePreviewDialog();
}

PhotoPreviewDialog *ComposerView::photoPreviewDialog()
{
    // Made when first asked for: it is not on screen at launch.
    if (!m_previewDialog) {
        m_previewDialog = new PhotoPreviewDialog(this);
        m_previewDialog->setObjectName(QStringLiteral("photoPreviewDialog"));
        connect(m_previewDialog, &PhotoPreviewDialog::dismissed, this,
                [this] { setIsShowingPhotoPreview(false); });
        // Brings the new dialog up to the current state. m_previewDialog is already set by now, so
        // updatePreviewDialog() does not come back here to create another.
        updatePreviewDialog();
    }
    return m_previewDialog;
}

void ComposerView::updatePreviewDialog()
{
    if (!m_previewDialog) {
        // Photo changes while no preview is wanted must not create the dialog. When one is wanted,
        // photoPreviewDialog() creates it and calls this method again to fill and present it.
        if (m_isShowingPhotoPreview)
            photoPreviewDialog();
        return;
    }
    // Without a photo the dialog stays open on empty content: the photo may go while it is shown.
    const auto image = m_model.photo()->image();
    m_previewDialog->setPhoto(image.value_or(QImage()), image ? m_model.photo()->metadata() : std::nullopt);
    m_previewDialog->setPresented(m_isShowingPhotoPreview);
}

// Runs on every show, not just the first. The timer call is bound to m_header and is dropped if
// the header is destroyed before it fires.
void ComposerView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // After the window has its place on screen, so popovers open under their buttons.
    QTimer::singleShot(0, m_header, &HeaderBarView::syncPopovers);
}
