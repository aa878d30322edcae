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

#include <stdexcept>

namespace kavo {

namespace {

// Fits the social controller to the port the home works with. Most methods hand their call
// straight to controller_, so the state lives there; what is added here is the narrowing of
// results, the listener connection and the error display.
class SocialHomeController final : public HomeSocialController {
public:
    SocialHomeController(AppState& state, SocialPorts ports) : controller_(state, std::move(ports)) {}
    // dispose() runs here, before controller_ itself is destroyed as a member.
    ~SocialHomeController() override { controller_.dispose(); }

    [[nodiscard]] bool contentVisible() const override { return controller_.contentVisible(); }

    QCoro::Task<void> start() override
    {
        // The result of the controller's start is dropped, because the port's start returns
        // nothing; an exception still reaches the caller.
        auto starting = controller_.start();
        (void)co_await std::move(starting);
    }

    [[nodiscard]] int unreadFor(const QString& kind) const override { return int(controller_.unreadFor(kind)); }

    // True only when there is a total but no split by kind. With 3 unread and no split it is true;
    // with a split present, even an empty one, it is false.
    [[nodiscard]] bool unreadWithoutKinds() const override
    {
        return !controller_.unreadByKind().has_value() && controller_.unread() > 0;
    }

    void whenChanged(QObject* context, std::function<void()> listener) override
    {
        // With context as the receiver, Qt drops the connection when either the context or the
        // controller is destroyed, so the listener is not called after that.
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

    // Stays owned by this object; the pointer is valid only as long as the port lives.
    [[nodiscard]] SocialController* socialController() override { return &controller_; }

private:
    SocialController controller_;
};

} // namespace

std::function<std::unique_ptr<HomeSocialController>(AppState&)> homeSocialMaker(AppState& state, SessionClient& session,
                                                                               QObject* owner)
{
    // The maker serves the state it was made for only, and nothing once its root is gone.
    return [alive = QPointer<QObject>(owner), bound = &state, client = &session](AppState& asked)
               -> std::unique_ptr<HomeSocialController> {
        // States are compared by address, so another state gets a null pointer even if its
        // contents are equal.
        if (!alive || &asked != bound) return nullptr;
        SocialPorts ports;
        ports.sessionApi = [alive, client](std::optional<QString> token) {
            // The owner is checked again for each request, since a controller can outlive it and
            // client would then dangle.
            if (!alive) throw std::runtime_error("App closed");
            return client->sessionApi(std::move(token));
        };
        return std::make_unique<SocialHomeController>(asked, std::move(ports));
    };
}

} // namespace kavo
