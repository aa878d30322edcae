// The notification row that turns the game server's pushes for the user's turns on or off. The value is
// the server's: read once when the row is made (nothing is shown until then, nor after a failed or
// stale read), and written back when the switch is flipped, which moves at once and back again when the
// write fails. Its host enables it while changes are allowed (QWidget::setEnabled).
#pragma once

#include "net/api_client.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace kavo {

class AppState;
class VeradSettingsSwitchRow;

class GameTurnPushTile final : public QWidget {
    Q_OBJECT
public:
    using SessionApi = std::function<ApiClient(std::optional<QString> token)>;

    GameTurnPushTile(AppState& state, SessionApi sessionApi, QWidget* parent = nullptr);

    [[nodiscard]] std::optional<bool> gameTurns() const { return gameTurns_; }
    [[nodiscard]] bool saving() const { return saving_; }
    [[nodiscard]] bool reading() const { return reading_; }
    // None until the server's value is read.
    [[nodiscard]] VeradSettingsSwitchRow* row() const { return row_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    static QCoro::Task<void> load(QPointer<GameTurnPushTile> self);
    static QCoro::Task<void> save(QPointer<GameTurnPushTile> self, bool value);
    void refresh();

    AppState& state_;
    SessionApi sessionApi_;
    std::optional<bool> gameTurns_;
    bool saving_ = false;
    bool reading_ = true;
    std::optional<QString> token_;
    VeradSettingsSwitchRow* row_ = nullptr;
};

} // namespace kavo
