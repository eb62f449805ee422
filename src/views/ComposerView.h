#pragma once

#include <QWidget>

#include <memory>

class ComposerViewModel;
class DropOverlay;
class FooterBarView;
class HeaderBarView;
class PhotoAttachmentView;
class PhotoPreviewDialog;
class QMimeData;
class QPlainTextEdit;
class QTimer;
class QVBoxLayout;
class ToastBanner;

// The composer window's content: the header with the phone status and the window's tools, the
// editor with the attached photo, and the footer with the send controls; over them the drop
// highlight and the toast. The whole content takes dropped files and images. It reads the view
// model and calls it, and keeps nothing of its own beyond presentation.
class ComposerView : public QWidget
{
    Q_OBJECT
public:
    static constexpr QSize kMinimumSize{780, 460};

    explicit ComposerView(ComposerViewModel &model, QWidget *parent = nullptr);
    ~ComposerView() override;

    HeaderBarView *headerBar() const { return m_header; }
    FooterBarView *footerBar() const { return m_footer; }
    QWidget *editor() const;
    PhotoAttachmentView *photoAttachment() const { return m_photoAttachment; }
    PhotoPreviewDialog *photoPreviewDialog();
    ToastBanner *toastBanner() const { return m_toast; }
    DropOverlay *dropOverlay() const { return m_dropOverlay; }
    // A drag that carries a photo is over the window.
    bool isDragTargeted() const { return m_isDragTargeted; }
    bool isShowingPhotoPreview() const { return m_isShowingPhotoPreview; }

    // What the drop target takes: a local file or image data.
    static bool carriesPhoto(const QMimeData *mime);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *makeEditorSection();
    void installEditor(QWidget *parent, QVBoxLayout *section);
    void routeDropsToComposer(QWidget *widget);
    void updatePhoto();
    void updatePreviewDialog();
    void setIsDragTargeted(bool value);
    void setIsShowingPhotoPreview(bool value);

    ComposerViewModel &m_model;
    HeaderBarView *m_header = nullptr;
    FooterBarView *m_footer = nullptr;
    QWidget *m_editor = nullptr;
    PhotoAttachmentView *m_photoAttachment = nullptr;
    PhotoPreviewDialog *m_previewDialog = nullptr;
    ToastBanner *m_toast = nullptr;
    DropOverlay *m_dropOverlay = nullptr;
    // A drag moving from the editor onto the rest of the window leaves one and enters the other;
    // the highlight stays up across that step instead of flickering.
    QTimer *m_dragLeaveTimer = nullptr;
    bool m_isDragTargeted = false;
    bool m_isShowingPhotoPreview = false;
};
