// The root's call views over every screen: the incoming-call banner while a call rings, the minimised
// window while the call floats, the full call screen pushed once for an answered call that does not float,
// the window's expand action and the banner's accept action.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace kavo {

class AppState;
class CallIntegration;
class IncomingCallOverlay;
class KavoCallScreen;
class MinimizedCallWindow;
class VeradNavigator;

class CallOverlaysLink final : public QObject {
    Q_OBJECT
public:
    // host: the area the views lie over (under the privacy gate); navigator: the root's navigator of the
    // moment (it is rebuilt per account).
    CallOverlaysLink(AppState& state, QWidget* host, std::function<VeradNavigator*()> navigator, QObject* parent = nullptr);
    ~CallOverlaysLink() override;

    [[nodiscard]] IncomingCallOverlay* overlay() const;
    [[nodiscard]] MinimizedCallWindow* window() const;
    [[nodiscard]] KavoCallScreen* callScreen() const;
    // The host was resized.
    void layout();

    // The full call screen on the navigator of the context (the root's when none); nothing while one is open.
    static KavoCallScreen* openCallScreen(CallIntegration& calls, VeradNavigator& navigator);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();
    void callChanged();
    void accept();
    void expand();

    AppState& state_;
    QPointer<QWidget> host_;
    std::function<VeradNavigator*()> navigator_;
    QPointer<CallIntegration> calls_;
    QPointer<IncomingCallOverlay> overlay_;
    QPointer<MinimizedCallWindow> window_;
    // The answered call the screen was pushed for, so it is pushed once.
    QString pushedFor_;
};

} // namespace kavo
