#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <optional>

class QVariantAnimation;

// The short message over the bottom of the composer: a capsule lifted 62 above the bottom edge
// that slides in from the bottom and fades in, and leaves the same way. A new message while one is
// shown replaces the text in place. The text is always plain.
class ToastBanner : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString message READ message)
    Q_PROPERTY(bool presented READ isPresented)
public:
    static constexpr int kBottomLift = 62;

    // Lies over host, which it follows as the host resizes.
    explicit ToastBanner(QWidget *host);

    void setMessage(const std::optional<QString> &message);
    QString message() const { return m_message; }
    // True from the moment a message is set until it is cleared (also while it animates).
    bool isPresented() const { return m_presented; }

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void reposition();
    QRectF capsuleRect() const;

    QWidget *m_host = nullptr;
    QString m_message;
    bool m_presented = false;
    qreal m_progress = 0;
    QVariantAnimation *m_animation = nullptr;
    QImage m_shadow;
    QSizeF m_shadowSize;
};
