// The full-screen page of the running one-to-one call: the other party's avatar or remote video, the
// name and the status with the duration, the local preview, the controls row and the end button. Leaving
// it while the call goes on floats the call; it closes itself shortly after the call ends.
#pragma once

#include "base/clock.h"

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <memory>
#include <vector>

namespace kavo {

class CallControl;
class CallIntegration;
class CallScreenAwake;
class CallVideoView;
class KavoCallController;
class UserAvatar;

class KavoCallScreen final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds closeAfterEnd{700};
    static constexpr std::chrono::milliseconds closeAfterFailure{1800};
    static constexpr double narrowWidth = 375;

    explicit KavoCallScreen(CallIntegration& calls, QWidget* parent = nullptr);
    ~KavoCallScreen() override;

    [[nodiscard]] QString statusText() const;
    [[nodiscard]] QString nameText() const;
    [[nodiscard]] bool showsRemoteVideo() const;
    [[nodiscard]] bool showsLocalPreview() const;
    // The controls in their row order.
    [[nodiscard]] std::vector<CallControl*> controls() const;
    [[nodiscard]] bool closing() const { return closing_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    [[nodiscard]] KavoCallController* controller() const;
    void callChanged();
    void rebuild();
    void layoutControls();
    void close();
    void endCall();
    void syncScreenAwake();
    // Back navigation while the call goes on floats it.
    void leaving();

    QPointer<CallIntegration> calls_;
    UserAvatar* avatar_;
    CallVideoView* remote_;
    CallVideoView* local_;
    CallControl* minimize_;
    CallControl* mute_;
    CallControl* speaker_;
    CallControl* camera_;
    CallControl* switchCamera_;
    CallControl* torch_;
    CallControl* end_;
    std::unique_ptr<CallScreenAwake> awake_;
    ClockTimer closeTimer_;
    bool closing_ = false;
    bool ending_ = false;
};

} // namespace kavo
