// The form that sets the first app password or replaces the current one, in set or change mode as the
// app lock stands when it is built and when it is submitted.
#pragma once

#include "base/life_guard.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace kavo {

class AppLockPort;
class AppState;
class VeradTextField;
class EntryTextButton;
class PrimaryAction;

class ChangeAppPasswordSheet final : public QWidget {
    Q_OBJECT
public:
    // Runs after a success instead of closing the page; the sheet stays busy until its owner replaces it.
    using Done = std::function<QCoro::Task<void>()>;

    // A skip callback adds the skip button.
    ChangeAppPasswordSheet(AppState& state, std::shared_ptr<AppLockPort> lock, Done done = {},
                           std::function<void()> skip = {}, QWidget* parent = nullptr);
    ~ChangeAppPasswordSheet() override;

    [[nodiscard]] bool busy() const { return busy_; }
    [[nodiscard]] bool changeMode() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<void> submit();
    void refresh();
    void applyTheme();
    void wipeFields();

    AppState& state_;
    std::shared_ptr<AppLockPort> lock_;
    Done done_;
    std::function<void()> skip_;
    QLabel* title_;
    QLabel* hint_;
    QLabel* warning_;
    VeradTextField* current_;
    VeradTextField* next_;
    VeradTextField* confirm_;
    QLabel* error_;
    PrimaryAction* save_;
    EntryTextButton* skipButton_ = nullptr;
    bool busy_ = false;
    std::optional<QString> errorText_;
    LifeGuard life_;
};

} // namespace kavo
