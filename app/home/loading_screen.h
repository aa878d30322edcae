// The start-up screen: the canvas with a white disc, the app icon on it and, 105 px below the centre, the
// spinner slot that shows a ring only after half a second, so a quick start shows no spinner.
#pragma once

#include "base/clock.h"

#include <QWidget>

namespace kavo {

class DelayedSpinner;

class LoadingScreen final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDisc = 146;
    static constexpr int kMark = 84;
    static constexpr int kSpinnerOffset = 105;

    explicit LoadingScreen(Clock& clock, QWidget* parent = nullptr);

    [[nodiscard]] DelayedSpinner* spinner() const { return spinner_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class Disc;
    class Mark;

    Disc* disc_;
    Mark* mark_;
    DelayedSpinner* spinner_;
};

} // namespace kavo
