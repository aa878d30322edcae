// The overlay host of a window: sheets, dialogs, menus, notices and snack bars are children of this one
// widget above the navigator, never windows of their own. A modal overlay veils what lies below, keeps
// the focus inside itself, and takes Esc and a click outside its panel as back; each overlay's result
// is a task.
#pragma once

#include "verad/verad_completion.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <optional>

namespace kavo {

class VeradAnimation;

class VeradOverlay : public QWidget {
    Q_OBJECT
public:
    using Result = std::optional<QVariant>;
    struct Options {
        bool modal = true;       // veil, focus trap, back keys
        bool veil = true;        // paints the theme's veil (a modal menu paints its own)
        bool dismissible = true; // a click outside the panel acts as back
    };
    explicit VeradOverlay(Options options);
    VeradOverlay() : VeradOverlay(Options{}) {}
    ~VeradOverlay() override;

    // Completes the overlay's task with the result and takes it away; later calls do nothing.
    void dismiss(Result result = std::nullopt);
    // The back action: dismisses without a result.
    virtual void back() { dismiss(); }

    [[nodiscard]] bool isModal() const { return options_.modal; }
    [[nodiscard]] bool isDismissed() const { return dismissed_; }
    // The part that is the overlay itself; a click elsewhere is outside.
    [[nodiscard]] virtual QRect panelRect() const;
    // 0..1 while the veil comes up.
    [[nodiscard]] double appearance() const;

    // The task of the overlay's result (given once, by the host).
    [[nodiscard]] QCoro::Task<Result> result();

    // Where the overlay lies in the host; by default the whole host.
    [[nodiscard]] virtual QRect placement(QSize host) const { return QRect(QPoint(0, 0), host); }
    // Places its own children after a resize or a change of the host.
    virtual void layoutPanel() {}

signals:
    void dismissed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    // Paints the veil at the appearance; a subclass may cut a hole or add a shadow.
    virtual void paintVeil(QPainter& painter);

private:
    friend class VeradOverlayHost;
    void appear();

    Options options_;
    std::shared_ptr<VeradCompletion<Result>> completion_;
    VeradAnimation* appearance_ = nullptr;
    QPointer<QWidget> focusBefore_;
    bool dismissed_ = false;
};

// An overlay's result as text: the chosen id, or none.
QCoro::Task<std::optional<QString>> veradResultText(QCoro::Task<VeradOverlay::Result> task);

class VeradOverlayHost final : public QWidget {
    Q_OBJECT
public:
    // Fills the root (a window or pane root) above everything in it and follows its size.
    explicit VeradOverlayHost(QWidget* root);
    // Overlays still open complete empty.
    ~VeradOverlayHost() override;

    // Shows the overlay on top; the task completes when it is dismissed (empty on back, Esc or a click
    // outside). The host owns the overlay.
    QCoro::Task<VeradOverlay::Result> open(VeradOverlay* overlay);

    [[nodiscard]] VeradOverlay* top() const;
    [[nodiscard]] VeradOverlay* topModal() const;
    [[nodiscard]] int count() const;
    // Backs the top modal overlay; false when none is open.
    bool back();

    // The host of the context's window, made on the window when there is none yet.
    [[nodiscard]] static VeradOverlayHost* of(QWidget* context);
    // The host of the window, or nullptr.
    [[nodiscard]] static VeradOverlayHost* find(const QWidget* context);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void arrange();
    void keepFocus(QWidget* now);

    QWidget* root_;
};

} // namespace kavo
