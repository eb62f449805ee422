#pragma once

#include "views/PlainButton.h"

#include <QColor>

// A plain (borderless) button showing one tinted symbol in a fixed square, optionally on a rounded
// tile and with a small dot in its top-right corner. Disabled, it draws at 35% opacity.
class SymbolButton : public PlainButton
{
    Q_OBJECT
    Q_PROPERTY(QString symbolName READ symbolName)
    Q_PROPERTY(QColor symbolColor READ symbolColor)
    Q_PROPERTY(QColor tileColor READ tileColor)
    Q_PROPERTY(bool showsBadge READ showsBadge)
    Q_PROPERTY(qreal contentOpacity READ contentOpacity)
public:
    explicit SymbolButton(QWidget *parent = nullptr);

    // pointSize is the symbol's size as a font size; the square is side × side.
    void setSymbol(const QString &name, qreal pointSize, const QColor &color);
    void setSide(int side);
    // Transparent means no tile.
    void setTile(const QColor &color, qreal cornerRadius);
    void setBadge(bool shown, const QColor &color = {});

    QString symbolName() const { return m_symbolName; }
    QColor symbolColor() const { return m_symbolColor; }
    QColor tileColor() const { return m_tileColor; }
    bool showsBadge() const { return m_showsBadge; }
    qreal contentOpacity() const { return isEnabled() ? 1.0 : 0.35; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Symbol sizes are font sizes; this is the pixel side they take.
    static int symbolPixels(qreal pointSize);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbolName;
    qreal m_pointSize = 12;
    QColor m_symbolColor;
    QIcon m_icon;
    int m_side = 26;
    QColor m_tileColor = Qt::transparent;
    qreal m_cornerRadius = 6;
    bool m_showsBadge = false;
    QColor m_badgeColor;
};
