// Pull to refresh on a desktop: a wheel or touchpad scroll past the top of a scroll area shows the
// indicator (an accent arc on the raised surface) and, once pulled far enough, runs the refresh.
#pragma once

#include <QObject>

#include <functional>

class QScrollArea;
class QWidget;

namespace kavo {

class HallPullRefresh final : public QObject {
public:
    static constexpr int kThreshold = 80; // pixels of scroll past the top

    HallPullRefresh(QScrollArea* area, std::function<void()> refresh);

    [[nodiscard]] bool indicatorShown() const;
    // The pull so far, 0 .. threshold.
    [[nodiscard]] int pulled() const { return pulled_; }
    // Hides the indicator once the refresh has ended.
    void settle();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QScrollArea* area_;
    std::function<void()> refresh_;
    QWidget* indicator_;
    int pulled_ = 0;
    bool refreshing_ = false;
};

} // namespace kavo
