// The fill of a notice: a colour that moves to its next value over 200 ms instead of jumping.
#pragma once

#include <QRgb>

#include <chrono>

class QWidget;

namespace kavo {

class VeradAnimation;
struct VeradAppTheme;

// The error-container colour and its ink, or the error colour and its ink for a theme without one.
struct NoticeErrorColors {
    QRgb fill = 0;
    QRgb ink = 0;
};
[[nodiscard]] NoticeErrorColors noticeErrorColors(const VeradAppTheme& theme);

class NoticeFill final {
public:
    static constexpr std::chrono::milliseconds kDuration{200};

    // The widget repaints on every step and owns the animation.
    explicit NoticeFill(QWidget* widget);

    // The first colour, and any set while the widget is not shown, shows at once; later ones are animated to.
    void setTarget(QRgb color);
    [[nodiscard]] QRgb color() const;
    [[nodiscard]] QRgb target() const { return to_; }

private:
    QWidget* widget_;
    VeradAnimation* step_;
    QRgb from_ = 0;
    QRgb to_ = 0;
    bool set_ = false;
};

} // namespace kavo
