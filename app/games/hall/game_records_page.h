// The user's game record: totals of wins, losses and draws, one line per game, and the recent games one
// by one with their outcome, paged through a cursor. The page knows no server path: its owner hands it
// the loader of one page and the lookup of a game's name.
#pragma once

#include "texts/app_language.h"

#include "base/json.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

class QScrollArea;
class QVBoxLayout;

namespace kavo {

class HallPullRefresh;

// The moment in the computer's time zone, in the language's short date and clock ("07.03.26 09:05").
[[nodiscard]] QString gameRecordTime(std::int64_t endedAtMillis, AppLanguage language);

class GameRecordsPage final : public QWidget {
public:
    using Loader = std::function<QCoro::Task<Json>(std::optional<std::int64_t> before)>;
    using GameName = std::function<QString(const QString& gameId)>;

    GameRecordsPage(Loader load, GameName gameName, QWidget* parent = nullptr);
    ~GameRecordsPage() override;

    // Loads the newest page (replacing everything), or with more the page after the cursor.
    QCoro::Task<void> fetch(bool more = false);

    [[nodiscard]] bool loading() const { return loading_; }
    [[nodiscard]] const std::optional<Json>& records() const { return records_; }
    [[nodiscard]] const std::vector<Json>& recent() const { return recent_; }
    [[nodiscard]] std::optional<std::int64_t> nextBefore() const { return nextBefore_; }
    [[nodiscard]] bool failed() const { return bool(error_); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void redraw();
    void start(bool more);

    Loader load_;
    GameName gameName_;
    std::optional<Json> records_;
    std::vector<Json> recent_;
    std::optional<std::int64_t> nextBefore_;
    bool loading_ = false;
    std::exception_ptr error_;
    bool started_ = false;
    QVBoxLayout* column_;
    QWidget* body_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    HallPullRefresh* pull_ = nullptr;
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};

} // namespace kavo
