// What the window shows above the content: the content itself, the privacy shield while the program is
// out of sight (so the task switcher's picture shows nothing of the account), or the lock screen while
// the app is locked.
#pragma once

#include <QWidget>

class QStackedLayout;

namespace kavo {

class AppState;

class PrivacyCover final : public QWidget {
    Q_OBJECT
public:
    // Takes both widgets over; the lock screen is shown only while the state says the app is locked.
    PrivacyCover(const AppState& state, QWidget* content, QWidget* lockScreen, QWidget* parent = nullptr);

    void setShieldVisible(bool visible);
    [[nodiscard]] bool shieldVisible() const { return shieldVisible_; }
    // Picks what is shown from the shield and the state's lock; called after every change of either.
    void refresh();
    // The shield or the lock screen when one of them covers the content; none when clear.
    [[nodiscard]] QWidget* visibleCover() const;
    // A password is set and not verified since the last lock.
    [[nodiscard]] bool appLocked() const;

private:
    const AppState& state_;
    QStackedLayout* stack_;
    QWidget* content_;
    QWidget* shield_;
    QWidget* lockScreen_;
    bool shieldVisible_ = false;
};

} // namespace kavo
