/*
 * Shows a photo enlarged in a modal dialog and keeps its open state in m_presented, so that an
 * owner can bind to it. The owner opens and closes through setPresented, while closing by the user
 * arrives in done. Both paths report through presentedChanged, but only the user's closing also
 * emits dismissed. setPhoto may be called before or during display, and the image view scales the
 * picture when it paints.
 */
#include "views/PhotoPreviewDialog.h"

#include "services/L10n.h"
#include "views/ElidedLabel.h"
#include "views/PhotoAttachmentView.h"
#include "views/ViewStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

constexpr qreal kImageRadius = 10;

// The photo fitted into the space it is given (never beyond the dialog's maximum), aspect kept,
// corners rounded. It asks for the photo's own size up to that maximum.
class FittedImageView : public QWidget
{
public:
    explicit FittedImageView(QWidget *parent)
        : QWidget(parent)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

    // The size hint depends on the image, so the layout has to be told as well; a repaint alone
    // would keep the old size.
    void setImage(const QImage &image)
    {
        m_image = image;
        m_scaled = {};
        updateGeometry();
        update();
    }

    // The photo's size is first cut to the maximum and then fitted with its aspect kept. A photo
    // within the maximum thus asks for exactly its own size, and a larger one for a reduced size
    // of the same shape. Without an image a fixed size keeps the dialog from collapsing.
    QSize sizeHint() const override
    {
        if (m_image.isNull())
            return {320, 240};
        return m_image.size().scaled(m_image.size().boundedTo(PhotoPreviewDialog::kMaximumImageSize),
                                     Qt::KeepAspectRatio);
    }

    QSize minimumSizeHint() const override { return {120, 90}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_image.isNull())
            return;
        const QSize bounds = size().boundedTo(PhotoPreviewDialog::kMaximumImageSize);
        // In a space of 600 x 400, if the maximum allows it, a 4032 x 3024 photo becomes 533 x 400
        // and starts at x = (600 - 533) / 2 = 33. Unlike the size hint, this also enlarges a small
        // photo to fill the space.
        const QSize fitted = m_image.size().scaled(bounds, Qt::KeepAspectRatio);
        const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
        const qreal dpr = devicePixelRatioF();
        const QSize deviceSize = (QSizeF(fitted) * dpr).toSize();
        // Comparing sizes in device pixels catches both a resized window and a changed pixel
        // ratio. The aspect is already settled in fitted, so it is ignored when scaling: the copy
        // then has exactly deviceSize, and a rounding difference cannot make this test fail on
        // every paint.
        if (m_scaled.isNull() || m_scaled.size() != deviceSize) {
            m_scaled = QPixmap::fromImage(
                m_image.scaled(deviceSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            m_scaled.setDevicePixelRatio(dpr);
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(target), kImageRadius, kImageRadius);
        painter.setClipPath(clip);
        painter.drawPixmap(target.topLeft(), m_scaled);
    }

private:
    QImage m_image;
    QPixmap m_scaled;
};

} // namespace

PhotoPreviewDialog::PhotoPreviewDialog(QWidget *parent)
    : QDialog(parent)
{
    setModal(true);
    setMinimumSize(480, 380);
    setSizeGripEnabled(false);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(12);

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    m_title = new ElidedLabel(this);
    m_title->setObjectName(QStringLiteral("titleLabel"));
    m_title->setFont(ViewStyle::font(font(), 13, QFont::Bold));
    header->addWidget(m_title, 1);

    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("captionLabel"));
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setFont(ViewStyle::font(font(), 10, QFont::Normal));
    header->addWidget(m_caption);

    m_closeButton = new QPushButton(L10n::tr("关闭"), this);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    // Push buttons in a dialog are auto-default, so otherwise pressing Enter could close the
    // preview.
    m_closeButton->setAutoDefault(false);
    header->addWidget(m_closeButton);
    column->addLayout(header);

    m_imageView = new FittedImageView(this);
    m_imageView->setObjectName(QStringLiteral("imageView"));
    column->addWidget(m_imageView, 1);

    // QDialog already maps Escape to reject(), which ends in done().
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);

    applyColours();
    setPhoto({}, std::nullopt);
}

// Can be called at any time. The title falls back to a general text when the name is absent or
// empty, and the caption is hidden without metadata.
void PhotoPreviewDialog::setPhoto(const QImage &image, const std::optional<DraftPhotoMetadata> &metadata)
{
    m_image = image;
    m_metadata = metadata;
    const QString title = metadata && metadata->originalFileName && !metadata->originalFileName->isEmpty()
                              ? *metadata->originalFileName
                              : L10n::tr("配图预览");
    m_title->setFullText(title);
    ViewStyle::setPlainToolTip(m_title, title);
    setWindowTitle(title);

    QString caption;
    if (metadata) {
        caption = PhotoAttachmentView::pixelSizeText(*metadata) + QStringLiteral(" \u00B7 ") +
                  PhotoAttachmentView::byteCountText(metadata->byteCount);
    }
    m_caption->setText(caption);
    m_caption->setVisible(metadata.has_value());

    static_cast<FittedImageView *>(m_imageView)->setImage(image);
    // A hidden dialog is left alone, as setPresented fits the size right before opening.
    if (isVisible())
        adjustSize();
}

// Asking for the state already held does nothing and emits nothing, so an owner that answers
// presentedChanged by calling back with the same value does not start a loop.
void PhotoPreviewDialog::setPresented(bool presented)
{
    if (presented == m_presented)
        return;
    // Set before open(), because showEvent would otherwise take the dialog for one shown by other
    // means and report the change a second time.
    m_presented = presented;
    if (presented) {
        adjustSize();
        // Unlike exec(), open() returns at once, so the signal below goes out while the dialog is
        // on screen.
        open();
    } else if (isVisible()) {
        // reject() ends in done(), which sees this flag and stays silent. The change is then
        // reported once, below, and dismissed is not emitted, as the owner did the closing.
        m_closingFromOutside = true;
        reject();
        m_closingFromOutside = false;
    }
    Q_EMIT presentedChanged(presented);
}

QString PhotoPreviewDialog::titleText() const
{
    return m_title->fullText();
}

QString PhotoPreviewDialog::captionText() const
{
    return m_caption->text();
}

// The close button and Escape both end up here. The base class hides the dialog first, so
// listeners find it already closed.
void PhotoPreviewDialog::done(int result)
{
    QDialog::done(result);
    if (m_closingFromOutside || !m_presented)
        return;
    // Cleared before the signals, so a listener that calls setPresented(false) in reply changes
    // nothing. dismissed comes after presentedChanged, when the bound state is already up to date.
    m_presented = false;
    Q_EMIT presentedChanged(false);
    Q_EMIT dismissed();
}

void PhotoPreviewDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Shown by show() or exec() rather than setPresented(): still report it, so the binding holds.
    if (!m_presented) {
        m_presented = true;
        Q_EMIT presentedChanged(true);
    }
}

void PhotoPreviewDialog::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

// Only the caption has a colour set by hand, so it is the only part to renew when the palette
// changes.
void PhotoPreviewDialog::applyColours()
{
    ViewStyle::setColor(m_caption, QPalette::WindowText, ViewStyle::secondary(palette()));
}
