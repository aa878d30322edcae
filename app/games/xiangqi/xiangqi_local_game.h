// One xiangqi match between the user and the computer on this device, on the local match of the
// vs-computer template (turns, take-backs, resignation, the record): the position, the moves with their
// Chinese and WXF texts, the end and the winner, the cue of each move and the captures. It knows nothing
// of the screen.
#pragma once

#include "base/clock.h"
#include "games/shell/game_local_match.h"
#include "games/xiangqi/xiangqi_ai_async.h"
#include "games/xiangqi/xiangqi_notation.h"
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

inline constexpr char kXiangqiRecordPrefix[] = "games.xiangqi.ai.";
using XiangqiAiRecord = GameAiLevelRecord<kXiangqiRecordPrefix>;

class LocalXiangqiGame final : public GameLocalMatchOf<XiangqiPosition, Move, XiangqiLocalEnd> {
    Q_OBJECT
public:
    using Options = GameLocalMatchOptions;

    explicit LocalXiangqiGame(Options options, QObject* parent = nullptr);

    // The pieces of the other side this side took: rooks, horses, cannons, advisors, elephants, pawns.
    [[nodiscard]] std::vector<Piece> capturedBy(Side side) const;

    [[nodiscard]] Side startSide() const override { return startSide_; }
    [[nodiscard]] const QStringList& chineseTexts() const { return chinese_; }
    [[nodiscard]] const QStringList& wxfTexts() const { return wxf_; }
    [[nodiscard]] int sideToMove() const override { return position_.sideToMove(); }

private:
    void apply(Move move) override;
    [[nodiscard]] std::optional<Move> parseReply(const std::string& reply) override { return parseCoord(position_, reply); }
    [[nodiscard]] std::string engineText(Move move) const override { return squareName(moveFrom(move)) + squareName(moveTo(move)); }
    void dropLastTexts() override
    {
        chinese_.removeLast();
        wxf_.removeLast();
    }
    void updateEnd();

    Side startSide_;
    QStringList chinese_;
    QStringList wxf_;
};

} // namespace kavo::xiangqi
