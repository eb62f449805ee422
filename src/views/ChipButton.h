#pragma once

#include "views/PlainButton.h"

#include <QColor>
#include <QIcon>
#include <QMargins>

// A plain button drawn as a row on a capsule or rounded rectangle: a leading symbol or dot, a
// one-line text, an optional trailing symbol. The status capsule, the queue chip and the
// professional-interest chips are all this. The text is drawn as it is given, never as markup, and is cut
// short with "…" when the row is squeezed.
class ChipButton : public PlainButton
{
    Q_OBJECT
    Q_PROPERTY(QString label READ label)
    Q_PROPERTY(QString leadingSymbol READ leadingSymbol)
    Q_PROPERTY(QColor leadingColor READ leadingColor)
    Q_PROPERTY(QString trailingSymbol READ trailingSymbol)
    Q_PROPERTY(QColor textColor READ textColor)
    Q_PROPERTY(QColor fillColor READ fillColor)
    Q_PROPERTY(QColor strokeColor READ strokeColor)
public:
    explicit ChipButton(QWidget *parent = nullptr);

    void setLeadingSymbol(const QString &name, qreal pointSize, const QColor &color);
    void setLeadingDot(qreal diameter, const QColor &color);
    void clearLeading();
    void setTrailingSymbol(const QString &name, qreal pointSize, const QColor &color);
    void clearTrailing();
    // Kept apart from QAbstractButton's text, which would turn an "&" of a phone's name into a
    // keyboard mnemonic.
    void setLabel(const QString &label);
    QString label() const { return m_label; }
    void setTextStyle(const QFont &font, const QColor &color);
    void setFill(const QColor &color);
    void setStroke(const QColor &color, qreal width = 1);
    // A negative radius draws a capsule.
    void setCornerRadius(qreal radius);
    void setPadding(const QMargins &padding);
    void setSpacing(int spacing);
    // A chip that is only a label: no hover, no click, no focus.
    void setInteractive(bool interactive);

    QString leadingSymbol() const { return m_leadingSymbol; }
    QColor leadingColor() const { return m_leadingColor; }
    QString trailingSymbol() const { return m_trailingSymbol; }
    QColor textColor() const { return m_textColor; }
    QColor fillColor() const { return m_fill; }
    QColor strokeColor() const { return m_stroke; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    enum class Leading { None, Symbol, Dot };
    int leadingWidth() const;
    int trailingWidth() const;
    int contentHeight() const;
    QSize sizeFor(int textWidth) const;
    qreal radius(const QRectF &frame) const;

    QString m_label;
    Leading m_leading = Leading::None;
    QString m_leadingSymbol;
    qreal m_leadingPoints = 11;
    qreal m_dotDiameter = 8;
    QColor m_leadingColor;
    QIcon m_leadingIcon;
    QString m_trailingSymbol;
    qreal m_trailingPoints = 9;
    QColor m_trailingColor;
    QIcon m_trailingIcon;
    QColor m_textColor;
    QColor m_fill = Qt::transparent;
    QColor m_stroke = Qt::transparent;
    qreal m_strokeWidth = 1;
    qreal m_cornerRadius = -1;
    QMargins m_padding{10, 5, 10, 5};
    int m_spacing = 6;
    bool m_interactive = true;
};
