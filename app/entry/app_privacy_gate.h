// The privacy gate the root wraps around every screen: it hides the content while the app is locked,
// while the program is out of sight and while a pick from outside keeps it hidden; it stacks the lock
// screen over it while locked and the privacy shield while hidden, and runs the privacy checks after
// every build in sight. Hidden content stays built: it is not painted, takes no focus, reads out as
// invisible and its animations end.
#pragma once

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

namespace kavo {

class AppPrivacyChecks;
class AppPrivacyShield;
class AppState;
class Clock;
class NotificationsChannel;

class AppPrivacyGate final : public QWidget {
    Q_OBJECT
public:
    struct Ports {
        // None: a channel without a native side.
        std::shared_ptr<NotificationsChannel> notifications;
        // Locks the app now.
        std::function<void()> lockApp;
    };

    // Takes both widgets over; the lock screen shows only while the app is locked and not covered.
    AppPrivacyGate(AppState& state, Clock& clock, QWidget* content, QWidget* lockScreen, Ports ports,
                   QWidget* parent = nullptr);
    ~AppPrivacyGate() override;

    // From the root: true while the program is hidden, paused or detached.
    void setShieldVisible(bool visible);
    [[nodiscard]] bool shieldVisible() const { return shieldVisible_; }
    // Shows what the shield flag and the state's lock call for; runs on every change of either.
    void refresh();

    // A password is set and not verified since the last lock.
    [[nodiscard]] bool appLocked() const;
    // A pick from outside began in front and the program left the front meanwhile.
    [[nodiscard]] bool handoffHidden() const;
    [[nodiscard]] bool contentHidden() const;
    // The shield or the lock screen when one of them covers the content; none when clear.
    [[nodiscard]] QWidget* visibleCover() const;
    [[nodiscard]] AppPrivacyShield* shield() const;
    [[nodiscard]] AppPrivacyChecks& checks() const { return *checks_; }

    // The content's, also while it is hidden.
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fill(QWidget* child) const;

    AppState& state_;
    std::unique_ptr<AppPrivacyChecks> checks_;
    QWidget* content_;
    QWidget* lockScreen_;
    QPointer<AppPrivacyShield> shield_;
    // Where the focus was when the content was hidden; it goes back there when the content shows.
    QPointer<QWidget> contentFocus_;
    bool shieldVisible_ = false;
    // What the frame's builds saw, handed to the checks once the frame is drawn.
    struct PendingRequest {
        std::uint64_t lockGeneration = 0;
        bool locked = false;
    };
    PendingRequest pendingRequest_;
    bool requestScheduled_ = false;
};

} // namespace kavo
