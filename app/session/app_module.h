// A feature module: it owns its services for the whole run, hears the session's start, the steps of its end
// and the program's moves between front and background, and settles its work at shut-down. The root keeps
// its modules in an AppModules list, in the order they were installed.
#pragma once

#include "base/life_guard.h"
#include "session/session_end_port.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <utility>
#include <vector>

namespace kavo {

class AppModule : public SessionEndPort {
public:
    // The restored session is up (also the sign-in screen's start without a stored session).
    virtual void sessionStarted() {}
    // The program came to the front, or left it.
    virtual void foregroundChanged(bool foreground) { (void)foreground; }
    // The end of the run: nothing new starts, and the task completes once the module's work in flight
    // has ended (its settle included). Called once, modules in reverse order of installation.
    virtual QCoro::Task<void> shutdown() { return settle(); }
};

// The root's modules, owned once here. The session's end reaches them through sessionEnds(), in the order
// of installation; after shutdown() it reaches none.
class AppModules final {
public:
    AppModules();
    ~AppModules();
    AppModules(const AppModules&) = delete;
    AppModules& operator=(const AppModules&) = delete;

    template <typename Module> Module& add(std::unique_ptr<Module> module)
    {
        Module& added = *module;
        modules_.push_back(std::move(module));
        return added;
    }

    // For SessionLifecycle::addSessionEnd: the steps of every module, or of none once shut down.
    [[nodiscard]] std::shared_ptr<SessionEndPort> sessionEnds() const;

    void sessionStarted();
    void foregroundChanged(bool foreground);
    // Every module's shutdown, the last installed first, each awaited before the next; then the modules
    // hear nothing more. A second call finds it done (or running) and completes at once.
    QCoro::Task<void> shutdown();
    [[nodiscard]] bool shutDown() const { return shutDown_; }

private:
    class Ends;

    std::vector<std::unique_ptr<AppModule>> modules_;
    std::shared_ptr<Ends> ends_;
    bool shutDown_ = false;
    LifeGuard life_;
};

} // namespace kavo
