// The home's social port over the social controller.
#include "social/home_social_link.h"

#include "home/home_ports.h"
#include "net/api_client.h"
#include "session/app_state.h"
#include "session/session_client.h"
#include "social/social_controller.h"
#include "social/social_failures.h"
#include "social/social_texts.h"

#include <QPointer>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace kavo {

namespace {

class SocialHomeController final : public HomeSocialController {
public:
    SocialHomeController(AppState& state, SocialPorts ports) : controller_(state, std::move(ports)) {}
    ~SocialHomeController() override { controller_.dispose(); }

    [[nodiscard]] bool contentVisible() const override { return controller_.contentVisible(); }

    QCoro::Task<void> start() override
    {
        auto starting = controller_.start();
        (void)co_await std::move(starting);
    }

    [[nodiscard]] int unreadFor(const QString& kind) const override { return int(controller_.unreadFor(kind)); }

    [[nodiscard]] bool unreadWithoutKinds() const override
    {
        return !controller_.unreadByKind().has_value() && controller_.unread() > 0;
    }

    void whenChanged(QObject* context, std::function<void()> listener) override
    {
        QObject::connect(&controller_, &SocialController::changed, context, std::move(listener));
    }

    [[nodiscard]] std::optional<bool> socialEnabled() const override { return controller_.socialEnabled(); }

    QCoro::Task<bool> ensureCapabilities(bool force) override
    {
        auto loading = controller_.ensureCapabilities(force);
        co_return co_await std::move(loading);
    }

    QCoro::Task<Json> get(QString path) override
    {
        auto asking = controller_.get(std::move(path));
        co_return co_await std::move(asking);
    }

    [[nodiscard]] bool openableEventKind(const Json& kind) const override { return kavo::openableSocialEventKind(kind); }

    QCoro::Task<void> readEvent(QString id) override
    {
        auto reading = controller_.readEvent(std::move(id));
        co_await std::move(reading);
    }

    QCoro::Task<void> recordEventRead(QString id) override
    {
        auto recording = controller_.recordEventRead(std::move(id));
        co_await std::move(recording);
    }

    void invalidateContent() override { controller_.invalidateContent(); }

    void showError(QWidget* context, std::exception_ptr error) override
    {
        socialError(context, controller_.appState().clock(), error);
    }

    [[nodiscard]] SocialController* socialController() override { return &controller_; }

private:
    SocialController controller_;
};

struct SocialBinding {
    QPointer<QObject> owner;
    AppState* state = nullptr;
    SessionClient* session = nullptr;
};

// The roots of this process that bound their state, each with its session client.
std::vector<SocialBinding>& socialBindings()
{
    static std::vector<SocialBinding> bindings;
    return bindings;
}

std::unique_ptr<HomeSocialController> makeHomeSocial(AppState& asked)
{
    const auto& bindings = socialBindings();
    const auto bound = std::find_if(bindings.begin(), bindings.end(),
                                    [&asked](const SocialBinding& b) { return b.owner && b.state == &asked; });
    if (bound == bindings.end()) return nullptr;
    const QPointer<QObject> alive = bound->owner;
    SessionClient* client = bound->session;
    SocialPorts ports;
    ports.sessionApi = [alive, client](std::optional<QString> token) {
        if (!alive) throw std::runtime_error("App closed");
        return client->sessionApi(std::move(token));
    };
    return std::make_unique<SocialHomeController>(asked, std::move(ports));
}

} // namespace

std::function<std::unique_ptr<HomeSocialController>(AppState&)> homeSocialMaker(AppState& state, SessionClient& session,
                                                                               QObject* owner)
{
    auto& bindings = socialBindings();
    // A gone root's state may share its address with a new one: its binding goes first.
    bindings.erase(std::remove_if(bindings.begin(), bindings.end(),
                                  [&state](const SocialBinding& b) { return !b.owner || b.state == &state; }),
                   bindings.end());
    bindings.push_back({QPointer<QObject>(owner), &state, &session});
    return makeHomeSocial;
}

} // namespace kavo
