// One xiangqi match between the user and the computer on this device, on the local match of the
// vs-computer template (turns, take-backs, resignation, the record): the position, the moves with their
// Chinese and WXF texts, the end and the winner, the cue of each move and the captures. It knows nothing
// of the screen.
#pragma once

#include "base/clock.h"
#include "games/shell/game_local_match.h"
#include "games/xiangqi/xiangqi_ai_async.h"
#include "games/xiangqi/xiangqi_position.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

namespace kavo {
class GameFeedback;
}

namespace kavo::xiangqi {

// How a local match ended; the page maps the values to reason texts in this order.
enum class XiangqiLocalEnd { none, checkmate, stalemate, perpetual, insufficient, threefold, fifty, resign };

[[nodiscard]] QString xiangqiLocalEndName(XiangqiLocalEnd end);

struct XiangqiRecordPrefix {
    static constexpr const char* kRecordPrefix = "games.xiangqi.ai.";
};
// The record of wins, losses and draws at a level, under "games.xiangqi.ai." and the level.
using XiangqiAiRecord = GameAiLevelRecord<XiangqiRecordPrefix>;

class LocalXiangqiGame final : public GameLocalMatch {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kMinimumReply{450};

    using Options = GameLocalMatchOptions;

    explicit LocalXiangqiGame(Options options, QObject* parent = nullptr);
    ~LocalXiangqiGame() override;

    // A move of the current position that the user chose; any other move is refused.
    void playHuman(Move move);

    // The pieces of the other side this side took: rooks, horses, cannons, advisors, elephants, pawns.
    [[nodiscard]] std::vector<Piece> capturedBy(Side side) const;

    [[nodiscard]] const XiangqiPosition& position() const { return position_; }
    [[nodiscard]] const std::vector<Move>& moves() const { return moves_; }
    [[nodiscard]] Side startSide() const override { return startSide_; }
    [[nodiscard]] const QStringList& chineseTexts() const { return chinese_; }
    [[nodiscard]] const QStringList& wxfTexts() const { return wxf_; }
    [[nodiscard]] std::optional<Move> lastMove() const { return lastMove_; }
    [[nodiscard]] XiangqiLocalEnd end() const { return end_; }

    [[nodiscard]] bool over() const override { return end_ != XiangqiLocalEnd::none; }
    [[nodiscard]] int sideToMove() const override { return position_.sideToMove(); }
    [[nodiscard]] int movesPlayed() const override { return int(moves_.size()); }

private:
    [[nodiscard]] std::vector<std::string> moveTexts() const override;
    [[nodiscard]] bool playable(const std::string& reply) override;
    bool playReply(const std::optional<std::string>& reply) override;
    void takeBackOne() override;
    [[nodiscard]] bool resigned() const override { return end_ == XiangqiLocalEnd::resign; }
    void endByResignation() override { end_ = XiangqiLocalEnd::resign; }
    void reopen() override { end_ = XiangqiLocalEnd::none; }
    void apply(Move move);
    void updateEnd();

    XiangqiPosition position_;
    Side startSide_;
    std::vector<Move> moves_;
    QStringList chinese_;
    QStringList wxf_;
    std::optional<Move> lastMove_;
    XiangqiLocalEnd end_ = XiangqiLocalEnd::none;
};

} // namespace kavo::xiangqi
