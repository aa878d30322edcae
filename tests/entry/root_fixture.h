// A root over AppState's fakes: a fake dark preference, a native side for the resource monitor, the
// virtual clock and a temporary folder.
#pragma once

#include "entry/kavo_private_chat_app.h"
#include "platform/dark_preference.h"
#include "platform/motion_preference.h"
#include "tests/session/app_state_fakes.h"
#include "tests/session/native_channel_fakes.h"
#include "tests/support/pump_until.h"
#include "verad/verad_animation_driver.h"

#include <memory>

namespace kavo::test {

struct FakeDarkPreference final : DarkPreference {
    bool dark = false;
    [[nodiscard]] bool prefersDark() const override { return dark; }
};

struct FakeMotionPreference final : MotionPreference {
    bool reduce = false;
    [[nodiscard]] bool reducesMotion() const override { return reduce; }
};

class RootTest : public AppStateTest {
protected:
    RootTest() : RootTest(std::chrono::milliseconds(1)) {}
    // Animation frames every animationFrame of the clock (a road that steps the clock by seconds takes a
    // coarser one than a millisecond, which ran a thousand frames of every running animation a second).
    explicit RootTest(std::chrono::microseconds animationFrame)
        : driver_(std::make_unique<VeradClockAnimationDriver>(clock, animationFrame))
    {
    }
    void TearDown() override
    {
        root_.reset();
        // The loop takes the turn the app's own would: work queued by what went ends now, not never.
        QCoreApplication::processEvents();
        AppStateTest::TearDown();
    }

    // The root as a window of its own, shown and past init.
    KavoPrivateChatApp& makeRoot()
    {
        KavoPrivateChatApp::Setup setup;
        setup.services.secureStorage = secrets;
        setup.services.openPreferences = [this]() -> std::unique_ptr<Preferences> {
            if (preferencesFailure) std::rethrow_exception(preferencesFailure);
            return std::make_unique<Preferences>(preferencesFile());
        };
        setup.services.localData = localData;
        setup.services.crypto = crypto;
        setup.services.account = account;
        setup.services.afterFrame = [this](std::function<void()> callback) { frames.push_back(std::move(callback)); };
        setup.services.devices = devices;
        setup.services.folders = folders();
        setup.clock = &clock;
        setup.darkPreference = dark;
        setup.motionPreference = motion;
        setup.messenger = &messengers.appSide();
        setup.startInit = startInit;
        root_ = std::make_unique<KavoPrivateChatApp>(std::move(setup));
        root_->resize(480, 640);
        root_->show();
        QCoreApplication::processEvents();
        if (startInit) {
            EXPECT_TRUE(pumpUntil([this] { return root_->state().startup().finished; }));
        }
        return *root_;
    }

    void signInStored()
    {
        markInstalled();
        secrets->write(QStringLiteral("token"), QStringLiteral("t1"));
        account->cachedUser = user(QStringLiteral("u1"));
    }

    std::shared_ptr<FakeDarkPreference> dark = std::make_shared<FakeDarkPreference>();
    std::shared_ptr<FakeMotionPreference> motion = std::make_shared<FakeMotionPreference>();
    // The device's resources as the native side reports them; a read unanswered with a map changes nothing.
    engine::LinkedMessengers messengers;
    RecordingNativeSide resources{messengers.hostSide(), QStringLiteral("com.kavo.privatechat/resources")};
    bool startInit = true;

private:
    std::unique_ptr<VeradClockAnimationDriver> driver_;
    std::unique_ptr<KavoPrivateChatApp> root_;
};

} // namespace kavo::test
