// The banner of a ringing incoming call across the top of every screen: the caller's avatar and name under
// the kind of call, a red decline and a green accept button.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

namespace kavo {

class CallControl;
class CallIntegration;
class KavoCallController;
class UserAvatar;

class IncomingCallOverlay final : public QWidget {
    Q_OBJECT
public:
    // accept: the root's accept action. Laid over the whole width of its parent, at the top.
    IncomingCallOverlay(CallIntegration& calls, std::function<void()> accept, QWidget* parent = nullptr);

    [[nodiscard]] QString captionText() const;
    [[nodiscard]] QString callerName() const;
    // The banner's rectangle in this widget.
    [[nodiscard]] QRect banner() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    [[nodiscard]] KavoCallController* controller() const;
    void rebuild();

    QPointer<CallIntegration> calls_;
    std::function<void()> accept_;
    UserAvatar* avatar_;
    CallControl* reject_;
    CallControl* acceptButton_;
};

} // namespace kavo
