// The engine's view: the root widget the application program builds into, and its frames.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QSize;

namespace kavo::engine {

class Engine;

class ViewController final {
public:
    // Creates the view of `size` (device-independent pixels) and runs the engine's application
    // program into it. Throws StateError when the program cannot start (see Engine::run) and
    // ArgumentError without an engine.
    ViewController(std::unique_ptr<Engine> engine, QSize size);
    // Destroys the view (and with it the application's widgets), then the engine.
    ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    [[nodiscard]] Engine& engine() { return *engine_; }
    // The root widget; the host puts it into its window (which then may own it).
    [[nodiscard]] QWidget* view() const { return view_; }

    // Runs `callback` once, from the event loop, after the next frame of the view has been
    // painted. A hidden view paints its frame off screen, so a host can show its window only
    // once there is something to show. A new callback replaces one that has not run yet.
    void setNextFrameCallback(std::function<void()> callback);
    // Asks for a new frame: a repaint when the view is on screen, an off-screen one otherwise.
    void forceRedraw();

private:
    class FrameWatcher;

    std::unique_ptr<Engine> engine_;
    QPointer<QWidget> view_;
    std::unique_ptr<FrameWatcher> frames_;
};

} // namespace kavo::engine
