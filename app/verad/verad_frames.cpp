// The after-frame queue of each window, run from the window's update request once it has painted. Work
// queued on a widget that had no parent yet follows the widget into the window it is then placed in.
// The application keeps the list of the windows' queues for the pump: a pump per frame of a test that
// looked through every widget of the application for windows took a third of a whole match's time.
#include "verad/verad_frames.h"

#include "verad/verad_window_part.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace kavo {
namespace {

class FrameWatcher;
FrameWatcher* watcherOf(QWidget* window);

// The queues of the application's windows, in the order they were made; kept by the application itself.
class FrameWatchers final : public QObject {
public:
    explicit FrameWatchers(QObject* application) : QObject(application) {}

    void add(FrameWatcher* watcher) { watchers_.emplace_back(watcher); }
    // The queues still alive; those gone with their windows are dropped.
    [[nodiscard]] std::vector<QPointer<FrameWatcher>> live()
    {
        std::erase_if(watchers_, [](const QPointer<FrameWatcher>& watcher) { return watcher.isNull(); });
        return watchers_;
    }

private:
    std::vector<QPointer<FrameWatcher>> watchers_;
};

constexpr char kWatchersProperty[] = "kavoFrameWatchers";

// The application's list, made on first use; none without an application.
FrameWatchers* applicationWatchers(bool make)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr)
        return nullptr;
    return make ? veradWindowPart<FrameWatchers>(application, kWatchersProperty)
                : veradHeldWindowPart<FrameWatchers>(application, kWatchersProperty);
}

struct FrameWork {
    QPointer<QWidget> context;
    std::function<void()> fn;
};

// One per window with waiting work: sees the window's update request, lets the window paint, then runs
// the work.
class FrameWatcher final : public QObject {
public:
    explicit FrameWatcher(QWidget* window) : QObject(window), window_(window)
    {
        window->installEventFilter(this);
        if (FrameWatchers* all = applicationWatchers(true))
            all->add(this);
    }

    [[nodiscard]] QWidget* window() const { return window_; }

    void add(FrameWork work) { work_.push_back(std::move(work)); }
    [[nodiscard]] int size() const { return static_cast<int>(work_.size()); }

    // Paints the window now and runs the work that was waiting.
    int endFrame()
    {
        QEvent request(QEvent::UpdateRequest);
        painting_ = true;
        QCoreApplication::sendEvent(window_, &request);
        painting_ = false;
        return runWaiting();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != window_)
            return false;
        if (event->type() == QEvent::ParentChange) {
            // No longer a window: its frames are the new window's now, and only that one paints.
            if (!window_->isWindow())
                handOver(watcherOf(window_->window()));
            return false;
        }
        if (event->type() != QEvent::UpdateRequest || painting_)
            return false;
        endFrame();
        return true;
    }

private:
    void handOver(FrameWatcher* next)
    {
        if (next == this || work_.empty())
            return;
        std::vector<FrameWork> moving;
        moving.swap(work_);
        for (FrameWork& work : moving) {
            if (work.context)
                work.context->update();
            next->add(std::move(work));
        }
    }

    int runWaiting()
    {
        std::vector<FrameWork> batch;
        batch.swap(work_);
        // Work may close the window (and this watcher with it); the batch is ours alone.
        int ran = 0;
        for (FrameWork& work : batch) {
            if (work.context) {
                work.fn();
                ++ran;
            }
        }
        return ran;
    }

    QWidget* window_;
    std::vector<FrameWork> work_;
    bool painting_ = false;
};

constexpr char kWatcherProperty[] = "kavoFrameWatcher";

FrameWatcher* watcherOf(QWidget* window) { return veradWindowPart<FrameWatcher>(window, kWatcherProperty); }

// The watchers of the application's windows, each window's own (a widget placed in a window since hands
// its work over to that window's).
std::vector<QPointer<FrameWatcher>> liveWatchers()
{
    FrameWatchers* all = applicationWatchers(false);
    std::vector<QPointer<FrameWatcher>> live = all != nullptr ? all->live() : std::vector<QPointer<FrameWatcher>>{};
    std::erase_if(live, [](const QPointer<FrameWatcher>& watcher) {
        return !watcher->window()->isWindow() || watcher->window()->windowType() == Qt::Desktop;
    });
    return live;
}

} // namespace

void VeradFrames::afterNextFrame(QWidget* context, std::function<void()> fn)
{
    if (context == nullptr || !fn)
        return;
    watcherOf(context->window())->add({context, std::move(fn)});
    context->update();
}

int VeradFrames::pump()
{
    int ran = 0;
    for (const QPointer<FrameWatcher>& watcher : liveWatchers()) {
        if (watcher && watcher->size() > 0)
            ran += watcher->endFrame();
    }
    return ran;
}

int VeradFrames::pending()
{
    int count = 0;
    for (const QPointer<FrameWatcher>& watcher : liveWatchers())
        count += watcher ? watcher->size() : 0;
    return count;
}

} // namespace kavo
