// The first-run page after sign-in: the app password form with its skip, until the user sets a password or
// skips; either completes the introduction and the gate shows the home.
#pragma once

#include <QWidget>

#include <memory>

class QLabel;

namespace kavo {

class AppLockPort;
class AppState;

class LocalPasswordIntroduction final : public QWidget {
    Q_OBJECT
public:
    LocalPasswordIntroduction(AppState& state, std::shared_ptr<AppLockPort> lock, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    AppState& state_;
    QLabel* title_;
};

} // namespace kavo
