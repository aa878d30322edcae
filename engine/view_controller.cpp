// The engine's view: the root widget the application program builds into, and its frames.
#include "engine/view_controller.h"

#include "base/errors.h"
#include "engine/engine.h"

#include <QEvent>
#include <QImage>
#include <QLayout>
#include <QWidget>
#include <QWindow>

namespace kavo::engine {

// Watches the view's paint events and runs the next-frame callback after one.
class ViewController::FrameWatcher final : public QObject {
public:
    explicit FrameWatcher(QWidget& view) : view_(&view) { view.installEventFilter(this); }

    void setCallback(std::function<void()> callback) { callback_ = std::move(callback); }

    void requestFrame()
    {
        if (!view_) return;
        if (paintsOnScreen()) {
            view_->update();
            return;
        }
        // Through the event loop, so widgets the application set up just now are laid out first.
        QMetaObject::invokeMethod(this, [this] { paintOffScreen(); }, Qt::QueuedConnection);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The paint has not happened yet when the filter sees it: the frame is reported once the pass is over.
        if (watched == view_ && event->type() == QEvent::Paint) reportFrame();
        return false;
    }

private:
    void reportFrame()
    {
        if (!callback_ || frameReported_) return;
        frameReported_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                frameReported_ = false;
                if (auto callback = std::exchange(callback_, {})) callback();
            },
            Qt::QueuedConnection);
    }

    // A view that is shown but not exposed, as in a host window that waits for this very frame to appear,
    // gets no paint events from the system either.
    bool paintsOnScreen() const
    {
        if (!view_->isVisible()) return false;
        const QWindow* window = view_->window()->windowHandle();
        return window && window->isExposed();
    }

    void paintOffScreen()
    {
        if (!view_) return;
        if (paintsOnScreen()) {
            view_->update();
            return;
        }
        if (QLayout* layout = view_->layout()) layout->activate();
        const qreal ratio = view_->devicePixelRatioF();
        QImage frame(view_->size() * ratio, QImage::Format_ARGB32_Premultiplied);
        frame.setDevicePixelRatio(ratio);
        frame.fill(Qt::transparent);
        view_->render(&frame);
        // Children that cover the whole view may leave it no paint event of its own.
        reportFrame();
    }

    QPointer<QWidget> view_;
    std::function<void()> callback_;
    bool frameReported_ = false;
};

ViewController::ViewController(std::unique_ptr<Engine> engine, QSize size) : engine_(std::move(engine))
{
    if (!engine_) throw ArgumentError("View controller: no engine given");
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("engine_view"));
    view->resize(size);
    view_ = view;
    frames_ = std::make_unique<FrameWatcher>(*view);
    try {
        engine_->run(*view);
    } catch (...) {
        frames_.reset();
        delete view;
        throw;
    }
}

ViewController::~ViewController()
{
    frames_.reset();
    // Hidden while it is whole: a window that is deleted shown hides inside its destructor, and what the
    // application builds into it on that hide lands in a widget already half gone.
    if (view_) view_->hide();
    delete view_.data();
    engine_.reset();
}

void ViewController::setNextFrameCallback(std::function<void()> callback) { frames_->setCallback(std::move(callback)); }

void ViewController::forceRedraw() { frames_->requestFrame(); }

} // namespace kavo::engine
