#include "views/ComposerView.h"

#include "services/L10n.h"
#include "viewmodels/ComposerViewModel.h"
#include "views/ComposerPhotoActions.h"
#include "views/Divider.h"
#include "views/DropOverlay.h"
#include "views/FooterBarView.h"
#include "views/HeaderBarView.h"
#include "views/PhotoAttachmentView.h"
#include "views/PhotoPreviewSheet.h"
#include "views/ToastBanner.h"
#include "views/ViewStyle.h"
#include "views/WindowLevelConfigurator.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace {

bool isImageFormat(const QString &format)
{
    return format.startsWith(QLatin1String("image/"));
}

} // namespace

ComposerView::ComposerView(ComposerViewModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_photoActions(std::make_unique<ComposerPhotoActions>(model))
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
    column->addWidget(makeEditorSection(), 1);
    column->addWidget(new Divider(this));
    m_footer = new FooterBarView(m_model, *m_photoActions, this);
    column->addWidget(m_footer);

    m_dropOverlay = new DropOverlay(this);
    m_dropOverlay->setObjectName(QStringLiteral("dropOverlay"));
    m_toast = new ToastBanner(this);
    m_toast->setObjectName(QStringLiteral("toastBanner"));
    m_previewSheet = new PhotoPreviewSheet(this);
    m_previewSheet->setObjectName(QStringLiteral("photoPreviewSheet"));
    m_windowLevel = new WindowLevelConfigurator(this);

    m_dragLeaveTimer = new QTimer(this);
    m_dragLeaveTimer->setSingleShot(true);
    m_dragLeaveTimer->setInterval(0);
    connect(m_dragLeaveTimer, &QTimer::timeout, this, [this] { m_model.setIsDragTargeted(false); });

    connect(m_photoAttachment, &PhotoAttachmentView::previewRequested, this,
            [this] { m_model.setIsShowingPhotoPreview(true); });
    connect(m_photoAttachment, &PhotoAttachmentView::removeRequested, this,
            [this] { m_photoActions->removePhoto(); });
    connect(m_previewSheet, &PhotoPreviewSheet::dismissed, this,
            [this] { m_model.setIsShowingPhotoPreview(false); });

    connect(&m_model, &ComposerViewModel::attachedImageChanged, this, &ComposerView::updatePhoto);
    connect(&m_model, &ComposerViewModel::attachedPhotoMetadataChanged, this, &ComposerView::updatePhoto);
    connect(&m_model, &ComposerViewModel::isShowingPhotoPreviewChanged, this,
            &ComposerView::updatePreviewSheet);
    connect(&m_model, &ComposerViewModel::isDragTargetedChanged, this,
            [this] { m_dropOverlay->setPresented(m_model.isDragTargeted()); });
    connect(&m_model, &ComposerViewModel::toastMessageChanged, this,
            [this] { m_toast->setMessage(m_model.toastMessage()); });
    connect(&m_model, &ComposerViewModel::isPinnedOnTopChanged, this,
            [this] { m_windowLevel->setFloating(m_model.isPinnedOnTop()); });

    updatePhoto();
    updatePreviewSheet();
    m_dropOverlay->setPresented(m_model.isDragTargeted());
    m_toast->setMessage(m_model.toastMessage());
    m_windowLevel->setFloating(m_model.isPinnedOnTop());
}

ComposerView::~ComposerView() = default;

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

// ---- EDITOR STAND-IN ---------------------------------------------------------------------------
// A plain text editor bound to the view model's markdown text, until the styled editor takes its
// place. Everything the composer asks of its editor is here: the two-way text binding, the
// placeholder, the image-paste hook, read-only while editing is locked, drops of photos going to
// the window.
namespace {

class StandInEditor : public QPlainTextEdit
{
public:
    using QPlainTextEdit::QPlainTextEdit;
    std::function<bool()> onPasteImage;

protected:
    static bool holdsImage(const QMimeData *source)
    {
        const QStringList formats = source->formats();
        return source->hasImage() || std::any_of(formats.cbegin(), formats.cend(), isImageFormat);
    }

    // An image-only clipboard must still reach the paste, or the hook would never be asked.
    bool canInsertFromMimeData(const QMimeData *source) const override
    {
        return holdsImage(source) || QPlainTextEdit::canInsertFromMimeData(source);
    }

    void insertFromMimeData(const QMimeData *source) override
    {
        if (holdsImage(source) && onPasteImage && onPasteImage())
            return;
        insertPlainText(source->text());
    }
};

} // namespace

void ComposerView::installEditor(QWidget *parent, QVBoxLayout *section)
{
    auto *editor = new StandInEditor(parent);
    editor->setObjectName(QStringLiteral("editor"));
    editor->setFrameShape(QFrame::NoFrame);
    editor->setPlaceholderText(L10n::tr("记录此刻的生活感悟…（支持拖入或 ⌘V 粘贴 1 张图片）"));
    editor->setFont(ViewStyle::font(font(), 14, QFont::Normal));
    // Tab walks on to the footer's controls, so the whole window works from the keyboard.
    editor->setTabChangesFocus(true);
    editor->viewport()->setAutoFillBackground(false);
    QPalette pal = editor->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    editor->setPalette(pal);
    editor->onPasteImage = [this] {
        return m_photoActions->pastePhotoFromClipboard();
    };
    section->addWidget(editor, 1);
    m_editor = editor;

    const auto syncFromModel = [this] {
        // Reloading an unchanged text would throw away the caret and the undo history.
        if (m_editor->toPlainText() == m_model.text())
            return;
        const int position = m_editor->textCursor().position();
        m_editor->setPlainText(m_model.text());
        QTextCursor cursor = m_editor->textCursor();
        cursor.setPosition(std::min(position, int(m_model.text().size())));
        m_editor->setTextCursor(cursor);
    };
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = m_editor->toPlainText();
        if (text != m_model.text())
            m_model.setText(text);
    });
    connect(&m_model, &ComposerViewModel::textChanged, this, syncFromModel);
    connect(&m_model, &ComposerViewModel::isEditingLockedChanged, this,
            [this] { m_editor->setReadOnly(m_model.isEditingLocked()); });
    syncFromModel();
    m_editor->setReadOnly(m_model.isEditingLocked());
    routeDropsToComposer(m_editor);
    // Typing can start as soon as the window opens.
    m_editor->setFocus();
}

QWidget *ComposerView::editor() const
{
    return m_editor;
}
// ---- END EDITOR STAND-IN -----------------------------------------------------------------------

void ComposerView::routeDropsToComposer(QWidget *widget)
{
    // A text editor takes drops itself and would insert a dropped file's path as text; photos go
    // to the window's drop target instead, everything else stays the editor's. Drags reach a
    // scroll area's viewport, wherever it sits inside the editor.
    widget->installEventFilter(this);
    QList<QAbstractScrollArea *> areas = widget->findChildren<QAbstractScrollArea *>();
    if (auto *area = qobject_cast<QAbstractScrollArea *>(widget))
        areas.prepend(area);
    for (QAbstractScrollArea *area : std::as_const(areas))
        area->viewport()->installEventFilter(this);
}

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
    return std::any_of(formats.cbegin(), formats.cend(), isImageFormat);
}

void ComposerView::dragEnterEvent(QDragEnterEvent *event)
{
    if (!carriesPhoto(event->mimeData())) {
        event->ignore();
        return;
    }
    m_dragLeaveTimer->stop();
    m_model.setIsDragTargeted(true);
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
    m_dragLeaveTimer->stop();
    m_model.setIsDragTargeted(false);
    if (!carriesPhoto(event->mimeData()) || !m_photoActions->handleDroppedProviders(event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

bool ComposerView::eventFilter(QObject *watched, QEvent *event)
{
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
        if (m_model.isDragTargeted())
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
    const auto image = m_model.attachedImage();
    m_photoAttachment->setVisible(image.has_value());
    if (image)
        m_photoAttachment->setPhoto(*image, m_model.attachedPhotoMetadata());
    updatePreviewSheet();
}

void ComposerView::updatePreviewSheet()
{
    // Without a photo the sheet stays open on empty content: the photo may go while it is shown.
    const auto image = m_model.attachedImage();
    m_previewSheet->setPhoto(image.value_or(QImage()),
                             image ? m_model.attachedPhotoMetadata() : std::nullopt);
    m_previewSheet->setPresented(m_model.isShowingPhotoPreview());
}

void ComposerView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // After the window has its place on screen, so popovers open under their buttons.
    QTimer::singleShot(0, m_header, &HeaderBarView::syncPopovers);
}
