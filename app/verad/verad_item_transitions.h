// The thin widget wrappers of the item and tab transitions: each holds one child, paints a snapshot of
// it through the transition's frame while it runs, and shows the live child again at rest.
#pragma once

#include "verad/verad_animation.h"
#include "verad/verad_transitions.h"

#include <QPixmap>
#include <QWidget>

#include <chrono>
#include <optional>

namespace kavo {

// The shared body: child placement, the progress animation and snapshot painting.
class VeradTransitionBox : public QWidget {
public:
    [[nodiscard]] QWidget* child() const { return child_; }
    // 0..1 while running, 1 at rest.
    [[nodiscard]] double progress() const { return progress_->value(); }
    [[nodiscard]] bool isRunning() const { return progress_->isRunning(); }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    VeradTransitionBox(QWidget* child, bool startHidden, QWidget* parent);

    // The frame at progress v.
    [[nodiscard]] virtual VeradItemFrame frameAt(double v) const = 0;
    // The point the scale grows around; start and end follow the layout direction.
    [[nodiscard]] virtual Qt::Alignment alignment() const { return Qt::AlignCenter; }
    // Paints the snapshot through the frame; the tab transition adds its cover.
    virtual void paintRunning(QPainter& painter, const VeradItemFrame& frame);

    // Runs the progress from 0 to 1 linearly over the duration (the frame functions apply the curves).
    void run(std::chrono::milliseconds duration);
    [[nodiscard]] const QPixmap& snapshot() const { return snapshot_; }

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rest();
    [[nodiscard]] int fullHeight() const;

    QWidget* child_;
    VeradAnimation* progress_;
    QPixmap snapshot_;
};

// The entrance of a list row or message: after an optional delay it fades in, grows from 0.84 around the
// alignment and rises 12 px; plays once, on its first showing, unless made with animate false.
class VeradEnterTransition final : public VeradTransitionBox {
public:
    struct Options {
        Qt::Alignment alignment = Qt::AlignCenter;
        std::chrono::milliseconds delay{0};
        std::optional<std::chrono::milliseconds> duration; // none: the enter kind's duration
        bool animate = true;
    };
    explicit VeradEnterTransition(QWidget* child, Options options, QWidget* parent = nullptr);

    // The row wrapper of the conversation list: top centre, staggered by index, 140 ms, rows from 32 on
    // shown at once.
    [[nodiscard]] static VeradEnterTransition* staggered(int index, QWidget* child, bool animate,
                                                         QWidget* parent = nullptr);

    [[nodiscard]] double delayFraction() const { return delayFraction_; }

protected:
    VeradItemFrame frameAt(double v) const override;
    Qt::Alignment alignment() const override { return options_.alignment; }
    void showEvent(QShowEvent* event) override;

private:
    Options options_;
    VeradMotionSpec spec_ = VeradMotion::reducedSpec();
    double delayFraction_ = 0;
    bool started_ = false;
};

// The fade of an incoming message: opacity along the state kind's curve; plays once.
class VeradFadeIn final : public VeradTransitionBox {
public:
    explicit VeradFadeIn(QWidget* child, bool animate = true, QWidget* parent = nullptr);

protected:
    VeradItemFrame frameAt(double v) const override;
    void showEvent(QShowEvent* event) override;

private:
    VeradMotionSpec spec_ = VeradMotion::reducedSpec();
    bool started_ = false;
};

// A message row that grows into the list over 160 ms, revealed from its bottom edge; the rows around it
// make room as its height share rises. Shown whole at once under reduced motion.
class VeradGrowIn final : public VeradTransitionBox {
public:
    explicit VeradGrowIn(QWidget* child, bool animate = true, QWidget* parent = nullptr);

protected:
    VeradItemFrame frameAt(double v) const override { return veradGrowInFrame(v); }
    Qt::Alignment alignment() const override { return Qt::AlignBottom | Qt::AlignHCenter; }
    void showEvent(QShowEvent* event) override;

private:
    bool started_ = false;
};

// The home screen's tab stack: when the selected index changes, the new content rises 8 px out of the
// cover colour over the state kind's duration. The same index does nothing.
class VeradTabTransition final : public VeradTransitionBox {
public:
    VeradTabTransition(QWidget* child, QRgb coverColor, QWidget* parent = nullptr);

    // Call after the child shows the new tab.
    void setIndex(int index);
    void setCoverColor(QRgb color);
    [[nodiscard]] int index() const { return index_; }

protected:
    VeradItemFrame frameAt(double v) const override;
    void paintRunning(QPainter& painter, const VeradItemFrame& frame) override;

private:
    int index_ = 0;
    QRgb coverColor_;
    VeradMotionSpec spec_ = VeradMotion::reducedSpec();
};

} // namespace kavo
