// Runs the event loop until a callback says it is done, or a time limit passes.
#pragma once

#include <QEventLoop>
#include <QTimer>

class EventWaiter final {
public:
    void done()
    {
        ++count_;
        loop_.quit();
    }

    // True when done() was called (now or earlier) before `timeoutMs` passed.
    [[nodiscard]] bool wait(int timeoutMs = 5000)
    {
        if (count_ > 0) return true;
        QTimer::singleShot(timeoutMs, &loop_, &QEventLoop::quit);
        loop_.exec();
        return count_ > 0;
    }

    [[nodiscard]] int count() const { return count_; }

private:
    QEventLoop loop_;
    int count_ = 0;
};
