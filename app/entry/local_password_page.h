// The page behind the privacy settings' "App password" row: the sheet that sets or changes the password,
// and while one is set the row that turns it off through a dialog asking for the current one.
#pragma once

#include "session/screen_context.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <memory>

namespace kavo {

class AppLockPort;
class VeradOverlay;

class LocalPasswordPage final : public QWidget {
    Q_OBJECT
public:
    LocalPasswordPage(const ScreenContext& context, std::shared_ptr<AppLockPort> lock, QWidget* parent = nullptr);

    // Asks for the current password; after it was turned off, the page closes.
    QCoro::Task<void> turnOff();

private:
    void refresh();

    ScreenContext context_;
    std::shared_ptr<AppLockPort> lock_;
    QWidget* turnOffGroup_ = nullptr;
};

// The dialog alone; its result is true only after the password was turned off.
[[nodiscard]] VeradOverlay* makeTurnOffLocalPasswordDialog(QWidget* context, AppState& state, std::shared_ptr<AppLockPort> lock);

} // namespace kavo
