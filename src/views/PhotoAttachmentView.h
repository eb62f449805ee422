#pragma once

#include "models/MomentRecords.h"

#include <QImage>
#include <QWidget>

#include <optional>

class ElidedLabel;
class QAbstractButton;
class QLabel;
class QToolButton;
class QWidget;

// The strip under the editor for the one attached photo: a thumbnail that asks for the preview,
// the photo's name and facts, and a button that asks to remove it. It only shows what it is given;
// the composer decides what the requests do.
class PhotoAttachmentView : public QWidget
{
    Q_OBJECT
public:
    explicit PhotoAttachmentView(QWidget *parent = nullptr);

    void setPhoto(const QImage &image, const std::optional<DraftPhotoMetadata> &metadata);
    QImage image() const { return m_image; }
    std::optional<DraftPhotoMetadata> metadata() const { return m_metadata; }

    // What the strip shows, for the composer's own checks and for tests.
    QString titleText() const;
    // The facts in reading order ("4032 × 3024", "·", "2.4 MB", "·", "拍摄于 …"); empty without metadata.
    QStringList factTexts() const;

    // The title: the file name, or a stand-in when none is known.
    static QString title(const std::optional<DraftPhotoMetadata> &metadata);
    // "W × H" with plain decimal numbers.
    static QString pixelSizeText(const DraftPhotoMetadata &metadata);
    // The byte count in the file-size style of the user's locale (decimal units, as 1.2 MB).
    static QString byteCountText(qint64 byteCount);
    // "yyyy-MM-dd HH:mm" in the user's locale and time zone.
    static QString captureDateText(const QDateTime &captureDate);

Q_SIGNALS:
    void previewRequested();
    void removeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void rebuildFacts();
    void applyColours();

    QImage m_image;
    std::optional<DraftPhotoMetadata> m_metadata;
    QAbstractButton *m_thumbnail = nullptr;
    ElidedLabel *m_title = nullptr;
    QWidget *m_factsRow = nullptr;
    QList<QLabel *> m_facts;
    QToolButton *m_removeButton = nullptr;
};
