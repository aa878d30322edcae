// One xiangqi match between the user and the computer on this device: the position, the moves with their
// Chinese and WXF texts, the end and the winner; the user's moves, the computer's turn (on the games
// worker, never sooner than 450 ms after it began), take-backs and resignation; and the record of results
// per level. A change notifier: its page redraws on every change. It knows nothing of the screen.
#pragma once

#include "base/clock.h"
#include "base/life_guard.h"
#include "games/shell/game_ai_record.h"
#include "games/shell/local_match_turn.h"
#include "games/xiangqi/xiangqi_ai_async.h"
#include "games/xiangqi/xiangqi_position.h"

#include <QCoro/QCoroTask>
#include <QObject>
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

// The record of wins, losses and draws at a level, under "games.xiangqi.ai." and the level.
class XiangqiAiRecord final {
public:
    using Counts = GameAiResults;
    [[nodiscard]] static QString key(int level);
    [[nodiscard]] static Counts get(const GameAiRecord::StoreOpener& store, int level);
    // The result is "w", "l" or "d".
    static void add(const GameAiRecord::StoreOpener& store, int level, const QString& result);
};

class LocalXiangqiGame final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kMinimumReply{450};

    struct Options {
        Side humanSide = kRed;
        int level = 3;
        GameFeedback* feedback = nullptr;
        GameAiRecord::StoreOpener store;
        XiangqiAiMoveFunction moves; // empty: the real computer
        Clock* clock = nullptr;      // empty: the games' clock
        std::string start;           // the position the match starts from; empty: the standard one
    };

    explicit LocalXiangqiGame(Options options, QObject* parent = nullptr);
    ~LocalXiangqiGame() override;

    // Plays the start cue and, when the computer is to move, begins its turn.
    void start();
    [[nodiscard]] bool humanToMove() const;
    // A move of the current position that the user chose; any other move is refused.
    void playHuman(Move move);
    [[nodiscard]] bool canUndo() const;
    void undo();
    void resign();
    void dispose();

    // The pieces of the other side this side took: rooks, horses, cannons, advisors, elephants, pawns.
    [[nodiscard]] std::vector<Piece> capturedBy(Side side) const;

    [[nodiscard]] Side humanSide() const { return humanSide_; }
    [[nodiscard]] int level() const { return level_; }
    [[nodiscard]] const XiangqiPosition& position() const { return position_; }
    [[nodiscard]] const std::vector<Move>& moves() const { return moves_; }
    [[nodiscard]] Side startSide() const { return startSide_; }
    [[nodiscard]] const QStringList& chineseTexts() const { return chinese_; }
    [[nodiscard]] const QStringList& wxfTexts() const { return wxf_; }
    [[nodiscard]] std::optional<Move> lastMove() const { return lastMove_; }
    [[nodiscard]] bool thinking() const { return thinking_; }
    [[nodiscard]] XiangqiLocalEnd end() const { return end_; }
    [[nodiscard]] std::optional<Side> winner() const { return winner_; }
    [[nodiscard]] bool disposed() const { return disposed_; }

signals:
    void changed();

private:
    QCoro::Task<void> computerTurn();
    void apply(Move move);
    void updateEnd();
    void recordResult();
    [[nodiscard]] std::vector<std::string> moveTexts() const;

    Side humanSide_;
    int level_;
    GameFeedback* feedback_;
    GameAiRecord::StoreOpener store_;
    XiangqiAiMoveFunction source_;
    LocalMatchTurn turn_;
    std::string start_;
    XiangqiPosition position_;
    Side startSide_;
    std::vector<Move> moves_;
    QStringList chinese_;
    QStringList wxf_;
    std::optional<Move> lastMove_;
    bool thinking_ = false;
    XiangqiLocalEnd end_ = XiangqiLocalEnd::none;
    std::optional<Side> winner_;
    Generation generation_;
    bool disposed_ = false;
    LifeGuard life_;
};

} // namespace kavo::xiangqi
