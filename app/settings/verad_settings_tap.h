// How a settings row or card is tapped: a left press shows the highlight and a release over the widget
// taps it; Enter, Return or Space tap it from the keyboard. It listens to the widget's own events.
#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace kavo {

class VeradSettingsTap final : public QObject {
public:
    // Owned by the widget; enabled is asked at each press, the tap may end the widget.
    VeradSettingsTap(QWidget* widget, std::function<bool()> enabled, std::function<void()> tap);

    [[nodiscard]] bool pressed() const { return pressed_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* widget_;
    std::function<bool()> enabled_;
    std::function<void()> tap_;
    bool pressed_ = false;
};

} // namespace kavo
