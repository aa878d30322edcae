// The entry screens over an initialised AppState in a shown, themed window, with scripted app-lock and
// pairing ports, the haptics recorded and animations on the virtual clock.
#pragma once

#include "entry/app_lock_port.h"
#include "entry/desktop_pairing_port.h"
#include "session/app_state.h"
#include "tests/session/app_state_fakes.h"
#include "tests/support/gate.h"
#include "verad/kavo_feedback.h"
#include "verad/verad_animation_driver.h"
#include "verad/verad_app_theme.h"
#include "verad/verad_frames.h"
#include "verad/verad_text_field.h"
#include "verad/verad_theme_scope.h"
#include "texts/local_text.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTest>
#include <QWidget>

#include <deque>
#include <memory>
#include <vector>

namespace kavo::test {

// The English text of a key, as the screens show it.
inline QString en(const char* key) { return LocalText(AppLanguage::en).call(QString::fromLatin1(key)); }

// Each call takes the next answer (true when none is left); a closed hold keeps every call waiting.
class FakeAppLock final : public AppLockPort {
public:
    enum class Answer { yes, no, fail };

    QCoro::Task<bool> unlockApp(QString password) override
    {
        unlocks << password;
        const bool ok = co_await answer();
        co_return ok;
    }
    QCoro::Task<void> setupAppPassword(QString password) override
    {
        setups << password;
        const bool ok = co_await answer();
        if (!ok) throw StateError("Secure store unavailable");
    }
    QCoro::Task<bool> changeAppPassword(QString currentPassword, QString newPassword) override
    {
        changes << currentPassword + QLatin1Char('>') + newPassword;
        const bool ok = co_await answer();
        co_return ok;
    }
    QCoro::Task<bool> turnOffAppPassword(QString password) override
    {
        turnOffs << password;
        const bool ok = co_await answer();
        co_return ok;
    }

    [[nodiscard]] int attemptsLeft() const override { return left; }
    [[nodiscard]] int attemptsAllowed() const override { return 3; }

    std::deque<Answer> answers;
    std::shared_ptr<Gate> hold;
    int left = 3;
    // Runs as the answer is given (the real lock sets its status text then).
    std::function<void()> beforeAnswer;
    QStringList unlocks;
    QStringList setups;
    QStringList changes;
    QStringList turnOffs;

private:
    QCoro::Task<bool> answer()
    {
        const std::shared_ptr<Gate> held = hold;
        if (held) co_await held->wait();
        if (beforeAnswer) beforeAnswer();
        const Answer next = answers.empty() ? Answer::yes : answers.front();
        if (!answers.empty()) answers.pop_front();
        if (next == Answer::fail) throw StateError("Key derivation failed");
        co_return next == Answer::yes;
    }
};

// A pairing controller that the test drives: a start fails with the scripted failure or opens a waiting
// pairing; the test changes the pairing's status as a server answer would.
class FakePairing final : public DesktopPairingPort {
public:
    explicit FakePairing(AppState& state) : state_(state) {}

    QCoro::Task<void> startDesktopLogin(QString account, QString password, QString computerName) override
    {
        starts.push_back({account, password, computerName});
        const std::shared_ptr<Gate> held = hold;
        if (held) co_await held->wait();
        if (failure) std::rethrow_exception(failure);
        DesktopPairing pairing;
        pairing.pendingToken = QStringLiteral("pending-1");
        pairing.pairingCode = QStringLiteral("123456");
        pairing.expiry = state_.clock().now().plusMillis(300'000);
        pairing_ = pairing;
        state_.notifyFeatureChange(StateSlice::linkedDevices);
    }
    void cancelDesktopLogin() override
    {
        const bool had = pairing_.has_value();
        pairing_.reset();
        ++cancels;
        if (had) state_.notifyFeatureChange(StateSlice::linkedDevices);
    }
    [[nodiscard]] std::optional<DesktopPairing> pairing() const override { return pairing_; }
    [[nodiscard]] QString hostName() const override { return host; }

    // Changes the pending pairing and notifies, as the controller does after a poll.
    void update(const std::function<void(DesktopPairing&)>& change)
    {
        change(*pairing_);
        state_.notifyFeatureChange(StateSlice::linkedDevices);
    }

    struct Start {
        QString account, password, computerName;
    };
    std::vector<Start> starts;
    std::exception_ptr failure;
    std::shared_ptr<Gate> hold;
    QString host = QStringLiteral("studio-pc");
    int cancels = 0;

private:
    AppState& state_;
    std::optional<DesktopPairing> pairing_;
};

class EntryScreenFixture : public AppStateTest {
protected:
    EntryScreenFixture() : driver_(std::make_unique<VeradClockAnimationDriver>(clock, std::chrono::milliseconds(1)))
    {
        devices.haptics = std::make_shared<Haptics>([this](KavoHaptic haptic) { haptics.push_back(haptic); });
    }

    void TearDown() override
    {
        window_.reset();
        AppStateTest::TearDown();
    }

    // Closes the window of the last screen, before a next state replaces the one it was built on.
    void closeScreen() { window_.reset(); }
    // A window on the theme holding the screen, shown and active.
    QWidget& host(QWidget* screen, QSize size = {420, 720})
    {
        window_ = std::make_unique<QWidget>();
        themes_.update(AppVisualTheme::verad, QStringLiteral("system"), 1.0);
        new VeradThemeScope(window_.get(), themes_.forBrightness(false), clock);
        screen->setParent(window_.get());
        screen->setGeometry(QRect(QPoint(), size));
        window_->resize(size);
        window_->show();
        window_->activateWindow();
        QCoreApplication::processEvents();
        return *window_;
    }

    template <typename T = QWidget>
    T* find(const char* key) const
    {
        return window_->findChild<T*>(QString::fromLatin1(key));
    }
    // The field's text as typed, by keystrokes.
    void type(const char* key, const QString& text) const
    {
        QLineEdit* field = find<QLineEdit>(key);
        field->setFocus();
        for (const QChar c : text) QTest::keyClick(field, c.toLatin1());
    }
    // Ends a frame and lets the clock run the time.
    void frameThen(int millis)
    {
        VeradFrames::pump();
        clock.advance(std::chrono::milliseconds(millis));
        QCoreApplication::processEvents();
    }
    static bool shown(const QWidget* widget) { return widget && widget->isVisible(); }
    static QObject* focused() { return QApplication::focusWidget(); }

    std::vector<KavoHaptic> haptics;

private:
    std::unique_ptr<VeradClockAnimationDriver> driver_;
    VeradAppThemes themes_;
    std::unique_ptr<QWidget> window_;
};

} // namespace kavo::test
