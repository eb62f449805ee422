#pragma once

#include "models/MomentRecords.h"

#include <QDialog>
#include <QImage>

#include <optional>

class ElidedLabel;
class QLabel;
class QPushButton;
class QWidget;

// The dialog that shows the attached photo large. Its open state belongs to the caller (the
// composer binds it to its preview flag): setPresented() opens and closes it, dismissed() says the
// user closed it (the close button, Escape or the window's own close) so the caller can write the
// flag back.
class PhotoPreviewDialog : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(bool presented READ isPresented WRITE setPresented NOTIFY presentedChanged)
public:
    explicit PhotoPreviewDialog(QWidget *parent = nullptr);

    // A null image shows an empty dialog: the photo may go away while the dialog is open.
    void setPhoto(const QImage &image, const std::optional<DraftPhotoMetadata> &metadata);
    QImage image() const { return m_image; }

    bool isPresented() const { return m_presented; }
    void setPresented(bool presented);

    QString titleText() const;
    // "W × H · 1.2 MB"; empty without metadata.
    QString captionText() const;

    // The largest size the photo is shown at.
    static constexpr QSize kMaximumImageSize{680, 500};

Q_SIGNALS:
    void presentedChanged(bool presented);
    void dismissed();

public Q_SLOTS:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyColours();

    QImage m_image;
    std::optional<DraftPhotoMetadata> m_metadata;
    bool m_presented = false;
    bool m_closingFromOutside = false;
    ElidedLabel *m_title = nullptr;
    QLabel *m_caption = nullptr;
    QPushButton *m_closeButton = nullptr;
    QWidget *m_imageView = nullptr;
};
