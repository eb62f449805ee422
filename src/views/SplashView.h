#pragma once

#include "views/SplashArtwork.h"

#include <QString>
#include <QWidget>

#include <future>
#include <optional>

class QTimer;
class QVariantAnimation;

// The intro card laid over the composer window at launch: the application icon on a soft accent
// halo with the product name under it. Its entrance eases in once, the first time it is shown; it
// stays up for a moment, then grows slightly while fading out, hides itself and reports finished().
// Given a parent it covers the parent's whole area and follows its size. Its artwork comes from
// `prepared` when that was started for the same pixel ratio, else it is made at the first paint.
class SplashView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool isAnimating READ isAnimating NOTIFY isAnimatingChanged)
public:
    static constexpr int kStayMs = 450;
    static constexpr int kLeaveMs = 280;
    static constexpr qreal kLeaveScale = 1.03;
    static constexpr int kEntranceMs = 400;

    explicit SplashView(QWidget *parent = nullptr, std::shared_future<SplashArtwork> prepared = {});
    ~SplashView() override;

    // Becomes true once, when first shown, and stays true.
    bool isAnimating() const { return m_isAnimating; }
    // 0 at the start state, 1 when the entrance has settled.
    qreal entranceProgress() const;
    // 0 while up, rising to 1 as it leaves.
    qreal leaveProgress() const;
    bool hasFinished() const { return m_finished; }

    // Whether the icon's artwork loaded from the application's resources.
    bool hasIcon();

Q_SIGNALS:
    void isAnimatingChanged(bool isAnimating);
    void finished();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void startLeaving();
    void paintCard(QPainter &painter);
    void drawIcon(QPainter &painter, const QRectF &frame);
    const SplashArtwork &artwork();
    SplashArtwork::TitleStyle titleStyle() const;

    bool m_isAnimating = false;
    bool m_leaving = false;
    bool m_finished = false;
    QVariantAnimation *m_entrance = nullptr;
    QVariantAnimation *m_leave = nullptr;
    QTimer *m_stayTimer = nullptr;
    std::shared_future<SplashArtwork> m_prepared;
    std::optional<SplashArtwork> m_artwork;
};
