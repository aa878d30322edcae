// The after-frame queue drops the work of a context that died; the resumer then resumes from its
// destructor, posted, so the coroutine never runs inside the teardown of the window.
#include "verad/verad_frame_wait.h"

#include "verad/verad_frames.h"

#include <QCoreApplication>

#include <coroutine>
#include <memory>

namespace kavo {
namespace {

struct FrameResume {
    std::coroutine_handle<> handle;
    bool* framed = nullptr;
    bool resumed = false;

    ~FrameResume()
    {
        if (resumed) return;
        QMetaObject::invokeMethod(QCoreApplication::instance(), [h = handle] { h.resume(); }, Qt::QueuedConnection);
    }
    void resumeNow()
    {
        resumed = true;
        *framed = true;
        handle.resume();
    }
};

struct FrameAwaiter {
    QPointer<QWidget> context;
    bool framed = false;

    bool await_ready() const noexcept { return context.isNull(); }
    void await_suspend(std::coroutine_handle<> handle)
    {
        auto resume = std::make_shared<FrameResume>();
        resume->handle = handle;
        resume->framed = &framed;
        VeradFrames::afterNextFrame(context, [resume] { resume->resumeNow(); });
    }
    bool await_resume() const noexcept { return framed && !context.isNull(); }
};

} // namespace

QCoro::Task<bool> veradNextFrame(QPointer<QWidget> context)
{
    FrameAwaiter frame{std::move(context)};
    const bool framed = co_await frame;
    co_return framed;
}

} // namespace kavo
