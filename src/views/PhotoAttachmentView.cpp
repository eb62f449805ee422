/*
 * Shows one attached photo as a strip with a thumbnail, a title, a line of facts and a remove
 * button. setPhoto is the single way in: it stores the image and metadata, hands the image to the
 * thumbnail and rebuilds the fact labels. Clicks leave as signals and change nothing in the strip.
 * The text helpers are static and keep no state, so other views can format a photo's facts the
 * same way.
 */
#include "views/PhotoAttachmentView.h"

#include "services/L10n.h"
#include "views/ElidedLabel.h"
#include "views/SymbolIcons.h"
#include "views/ViewStyle.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kThumbnailSide = 56;
constexpr qreal kThumbnailRadius = 8;
constexpr qreal kStripRadius = 10;

// The thumbnail fills its square (cropping, never letterboxing) and keeps a scaled copy per
// device pixel ratio so repaints stay cheap with a 2048-pixel photo behind it.
class ThumbnailButton : public QAbstractButton
{
public:
    explicit ThumbnailButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setFixedSize(kThumbnailSide, kThumbnailSide);
        setCursor(Qt::PointingHandCursor);
        // Tab can reach the thumbnail, but a mouse click does not give it the focus, so clicking
        // does not bring up the focus ring.
        setFocusPolicy(Qt::TabFocus);
    }

    // Dropping the scaled copy makes the next paint derive a new one. Without that, the old photo
    // would stay on screen, because the paint code checks only for a missing copy or a changed
    // pixel ratio.
    void setImage(const QImage &image)
    {
        m_image = image;
        m_scaled = {};
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A one-pixel line is centred on its path, so the half-pixel inset puts it exactly on the
        // outermost pixels: on the 56-pixel square the path runs from 0.5 to 55.5.
        const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath clip;
        clip.addRoundedRect(frame, kThumbnailRadius, kThumbnailRadius);

        const qreal dpr = devicePixelRatioF();
        if (!m_image.isNull() && (m_scaled.isNull() || m_scaledRatio != dpr)) {
            // The target is in device pixels. At a ratio of 2 it is 112 x 112; a 4032 x 3024 photo
            // expands to 149 x 112, and the crop starts at x = (149 - 112) / 2 = 18, y = 0,
            // cutting about the same from both sides.
            const QSize target = (QSizeF(size()) * dpr).toSize();
            const QImage filled =
                m_image.scaled(target, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            const QRect crop((filled.width() - target.width()) / 2, (filled.height() - target.height()) / 2,
                             target.width(), target.height());
            m_scaled = QPixmap::fromImage(filled.copy(crop));
            // Tells the painter that the 112 pixels of the example cover 56 logical ones;
            // otherwise the picture would be drawn at twice its size and only its top left corner
            // would show.
            m_scaled.setDevicePixelRatio(dpr);
            m_scaledRatio = dpr;
        }
        painter.save();
        painter.setClipPath(clip);
        // Without an image there is no scaled copy either, and a faint fill stands in its place.
        if (m_scaled.isNull())
            painter.fillRect(rect(), ViewStyle::primary(palette(), 0.06));
        else
            painter.drawPixmap(0, 0, m_scaled);
        if (isDown())
            painter.fillRect(rect(), QColor(0, 0, 0, 40));
        // The clip is lifted before the outline is drawn, since it follows the same path and would
        // cut away the outer half of the line.
        painter.restore();

        const bool focusRing = hasFocus();
        painter.setPen(QPen(focusRing ? ViewStyle::accent(palette()) : ViewStyle::primary(palette(), 0.08),
                            focusRing ? 2.0 : 1.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(clip);
    }

private:
    QImage m_image;
    QPixmap m_scaled;
    // The ratio m_scaled was made for. A move to a screen with another ratio makes the copy stale
    // although the image is the same.
    qreal m_scaledRatio = 0;
};

QLabel *makeFactLabel(QWidget *parent, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(ViewStyle::font(parent->font(), 11, QFont::Normal));
    return label;
}

} // namespace

PhotoAttachmentView::PhotoAttachmentView(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(12);

    m_thumbnail = new ThumbnailButton(this);
    m_thumbnail->setObjectName(QStringLiteral("thumbnailButton"));
    m_thumbnail->setToolTip(L10n::tr("点击查看大图"));
    m_thumbnail->setAccessibleName(L10n::tr("点击查看大图"));
    row->addWidget(m_thumbnail, 0, Qt::AlignVCenter);

    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    column->setContentsMargins(0, 0, 0, 0);
    m_title = new ElidedLabel(this);
    m_title->setObjectName(QStringLiteral("titleLabel"));
    m_title->setFont(ViewStyle::font(font(), 13, QFont::Medium));
    column->addWidget(m_title);

    // The facts sit in a widget of their own so that the row can be hidden as a whole when there
    // is no metadata.
    m_factsRow = new QWidget(this);
    m_factsRow->setObjectName(QStringLiteral("factsRow"));
    auto *facts = new QHBoxLayout(m_factsRow);
    facts->setContentsMargins(0, 0, 0, 0);
    facts->setSpacing(8);
    // rebuildFacts counts on this stretch being the last item in the layout and inserts the labels
    // in front of it.
    facts->addStretch(1);
    column->addWidget(m_factsRow);
    row->addLayout(column, 1);

    row->addSpacerItem(new QSpacerItem(8, 0, QSizePolicy::Minimum, QSizePolicy::Minimum));

    m_removeButton = new QToolButton(this);
    m_removeButton->setObjectName(QStringLiteral("removeButton"));
    m_removeButton->setAutoRaise(true);
    m_removeButton->setCursor(Qt::PointingHandCursor);
    m_removeButton->setIconSize(QSize(18, 18));
    m_removeButton->setToolTip(L10n::tr("移除配图"));
    m_removeButton->setAccessibleName(L10n::tr("移除配图"));
    row->addWidget(m_removeButton, 0, Qt::AlignVCenter);

    connect(m_thumbnail, &QAbstractButton::clicked, this, &PhotoAttachmentView::previewRequested);
    connect(m_removeButton, &QToolButton::clicked, this, &PhotoAttachmentView::removeRequested);

    // Needed besides setPhoto: without metadata rebuildFacts returns before it reaches the
    // colours, and the remove button would have no icon.
    applyColours();
    setPhoto({}, std::nullopt);
}

void PhotoAttachmentView::setPhoto(const QImage &image, const std::optional<DraftPhotoMetadata> &metadata)
{
    m_image = image;
    m_metadata = metadata;
    // The member is declared as QAbstractButton because ThumbnailButton is known only in this
    // file. The cast holds as long as the constructor creates that type.
    static_cast<ThumbnailButton *>(m_thumbnail)->setImage(image);
    m_title->setFullText(title(metadata));
    ViewStyle::setPlainToolTip(m_title, title(metadata));
    rebuildFacts();
}

QString PhotoAttachmentView::titleText() const
{
    return m_title->fullText();
}

// Read from the labels themselves, separators included: three entries without a capture date, five
// with one.
QStringList PhotoAttachmentView::factTexts() const
{
    QStringList texts;
    for (const QLabel *label : m_facts)
        texts.append(label->text());
    return texts;
}

QString PhotoAttachmentView::title(const std::optional<DraftPhotoMetadata> &metadata)
{
    if (metadata && metadata->originalFileName && !metadata->originalFileName->isEmpty())
        return *metadata->originalFileName;
    return L10n::tr("已添加配图");
}

QString PhotoAttachmentView::pixelSizeText(const DraftPhotoMetadata &metadata)
{
    return QString::number(metadata.pixelWidth) + QStringLiteral(" \u00D7 ") +
           QString::number(metadata.pixelHeight);
}

QString PhotoAttachmentView::byteCountText(qint64 byteCount)
{
    // Counts in powers of 1000 with one decimal: 1,500,000 bytes gives 1.5 MB, where powers of
    // 1024 would give 1.4.
    return QLocale().formattedDataSize(byteCount, 1, QLocale::DataSizeSIFormat);
}

QString PhotoAttachmentView::captureDateText(const QDateTime &captureDate)
{
    // The conversion comes first because toString prints a date in the zone it carries, which need
    // not be the user's.
    return QLocale().toString(captureDate.toLocalTime(), QStringLiteral("yyyy-MM-dd HH:mm"));
}

void PhotoAttachmentView::rebuildFacts()
{
    // Deleting a label also takes it out of the layout, so only the stretch remains and the first
    // insertion below lands at index 0. The list must be cleared as well, or applyColours and
    // factTexts would reach deleted labels.
    qDeleteAll(m_facts);
    m_facts.clear();
    m_factsRow->setVisible(m_metadata.has_value());
    if (!m_metadata)
        return;

    const QString dot = QStringLiteral("\u00B7");
    QStringList texts{pixelSizeText(*m_metadata), dot, byteCountText(m_metadata->byteCount)};
    if (m_metadata->captureDate)
        texts << dot << L10n::format("拍摄于 %@", {captureDateText(*m_metadata->captureDate)});

    // The constructor gave the row a QHBoxLayout, which the cast relies on; insertWidget is not
    // part of the QLayout base class.
    auto *layout = static_cast<QHBoxLayout *>(m_factsRow->layout());
    for (const QString &text : std::as_const(texts)) {
        QLabel *label = makeFactLabel(m_factsRow, text);
        // Before the trailing stretch, so the facts stay packed at the leading edge.
        layout->insertWidget(layout->count() - 1, label);
        m_facts.append(label);
    }
    // The labels are new and have not been given the secondary colour yet.
    applyColours();
}

// Works on whatever labels exist at the moment, none included. The icon is made in a given colour
// and does not follow the palette, so it is made again here.
void PhotoAttachmentView::applyColours()
{
    const QColor secondary = ViewStyle::secondary(palette());
    for (QLabel *label : std::as_const(m_facts))
        ViewStyle::setColor(label, QPalette::WindowText, secondary);
    m_removeButton->setIcon(SymbolIcons::icon(QStringLiteral("edit-clear"), secondary));
}

void PhotoAttachmentView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(ViewStyle::primary(palette(), 0.08), 1.0));
    painter.setBrush(ViewStyle::primary(palette(), 0.04));
    painter.drawRoundedRect(frame, kStripRadius, kStripRadius);
}

void PhotoAttachmentView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}
