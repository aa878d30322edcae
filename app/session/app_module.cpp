// The root's list of feature modules.
#include "session/app_module.h"

#include "base/life_guard.h"

namespace kavo {

// The session lifecycle holds this port for as long as it lives; the modules may go before it.
class AppModules::Ends final : public SessionEndPort, public std::enable_shared_from_this<Ends> {
public:
    explicit Ends(AppModules& modules) : modules_(&modules) {}

    void cut() { modules_ = nullptr; }

    void sessionEnding() override { each(&SessionEndPort::sessionEnding); }
    void sessionInvalidated() override { each(&SessionEndPort::sessionInvalidated); }
    void sessionForgotten() override { each(&SessionEndPort::sessionForgotten); }
    void wiped() override { each(&SessionEndPort::wiped); }
    QCoro::Task<void> settle() override { return settleEach(shared_from_this()); }

private:
    void each(void (SessionEndPort::*step)())
    {
        if (!modules_) return;
        for (const auto& module : modules_->modules_) ((*module).*step)();
    }

    // One module after the other, in their order; the list is looked up again after every wait.
    static QCoro::Task<void> settleEach(std::shared_ptr<Ends> self)
    {
        for (std::size_t index = 0; self->modules_ && index < self->modules_->modules_.size(); ++index) {
            auto settling = self->modules_->modules_[index]->settle();
            co_await std::move(settling);
        }
    }

    AppModules* modules_;
};

AppModules::AppModules() : ends_(std::make_shared<Ends>(*this)) {}

AppModules::~AppModules()
{
    ends_->cut();
    // The last installed goes first: it may work through those installed before it.
    while (!modules_.empty()) modules_.pop_back();
}

std::shared_ptr<SessionEndPort> AppModules::sessionEnds() const
{
    return ends_;
}

void AppModules::sessionStarted()
{
    if (shutDown_) return;
    for (const auto& module : modules_) module->sessionStarted();
}

void AppModules::foregroundChanged(bool foreground)
{
    if (shutDown_) return;
    for (const auto& module : modules_) module->foregroundChanged(foreground);
}

QCoro::Task<void> AppModules::shutdown()
{
    if (shutDown_) co_return;
    shutDown_ = true;
    // The session's end steps reach no module from here on: the modules are ending on their own.
    ends_->cut();
    // Started in reverse order, each after the one before has ended; a list destroyed meanwhile ends it.
    const LifeGuard::Watch watch = life_.watch();
    for (std::size_t index = modules_.size(); index > 0; --index) {
        auto ending = modules_[index - 1]->shutdown();
        co_await std::move(ending);
        if (!watch.alive()) co_return;
    }
}

} // namespace kavo
