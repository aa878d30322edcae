// The frame every two-seat board game's online view stands on: the server is the referee and the view its
// mirror. The frame gates new snapshots (nothing happens unless the revision or the status changed), sends
// one action at a time and schedules the result sheet once per finished game (both through the table's
// action gate), keeps the user's own move pending until the next room state or takes it back when the
// server refuses it, reads the seats and colours through the game reader's seat function, and shows the top bar, the two player bars with their clocks, the banner of notices,
// the action or spectator bar and the result sheets in the wide and narrow board-page layouts. A game
// brings its position reading, its board, move list and tip, its status and reason texts and its cues.
#pragma once

#include "base/json.h"
#include "games/shell/game_action_gate.h"
#include "games/shell/game_board_page_layout.h"
#include "games/shell/game_now.h"
#include "games/shell/game_online_views.h"
#include "games/shell/game_text_table.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QHBoxLayout;
class QPushButton;

namespace kavo {

class BoardRoomBanner;
class Clock;
class ClockTimer;
class GameActionBar;
class GameClockView;
class GameFeedback;
class GamePlayerBar;
class WorkerPools;
class GameTopBar;
class Preferences;
enum class GameResultKind;

// What sets one game's frame apart from another's.
struct BoardRoomLook {
    QString prefix;                // object names: "<prefix>-online", "<prefix>-flip", ...
    GameBoardPageShape shape;
    std::chrono::milliseconds resultDelay{450};
    bool turnCueAtStart = true;    // false: no turn cue while no move has been played
    bool offersDraw = true;        // false: a game without draws shows no draw offer
    // The game's own text table ("seat_wins", "seat_to_move", "seat_offers_draw", "spectating",
    // "keep_watching" and the two side names).
    std::function<QString(const QWidget* context, const QString& key, const GameTextArgs& args)> text;
    QString firstSideKey;          // the side that moves first ("white_side", "red")
    QString secondSideKey;
    // The game reader's seat function: the seat that moves first in a room state ("white_seat" by
    // default; games::roomFirstSeatByStones for the stone games, whose "seat_stones" follow a swap).
    std::function<int(const Json& state)> firstSeat;
    // How long after this finished state the result sheet opens; empty: resultDelay.
    std::function<std::chrono::milliseconds(const Json& state)> resultDelayFor;
    // The rules sheet the top bar's help opens; a game whose sheet depends on the room writes openRules.
    std::function<QCoro::Task<void>(QWidget* context)> rules;
    // Whether the room's rules know draw offers and rematches; empty: every room with a "v" knows them.
    // Without them the draw and rematch actions are disabled and the result sheet offers only the way back.
    std::function<bool(const Json& state)> hasOffers;
};

// The `hasOffers` of games whose draw offers and rematches came with the second rules version ("v" over 1;
// an unreadable version knows none).
[[nodiscard]] bool boardRoomOffersSinceVersionTwo(const Json& state);

// How the moves and the board of a new snapshot compare with the previous one.
struct BoardRoomArrival {
    int oldCount = -1;             // length of "moves", -1 when it is no list
    int newCount = -1;
    bool boardChanged = false;     // the text forms of "board" differ
    bool pending = false;          // a move of the user was on its way
};

class BoardRoomFrame : public GameOnlineView {
    Q_OBJECT
public:
    using StoreOpener = std::function<Preferences&()>;

    struct Services {
        GameFeedback* feedback = nullptr; // empty: a silent one of its own
        StoreOpener store;                // for the tips; may throw
        Clock* clock = nullptr;           // the games' clock; empty: the system clock
        WorkerPools* workers = nullptr;   // the program's pools, for a view's own computing
    };

    ~BoardRoomFrame() override;

    // The room page's later snapshots.
    void setContract(const GameOnlineContract& contract) final;

    [[nodiscard]] const GameOnlineContract& contract() const { return contract_; }
    [[nodiscard]] const Json& state() const { return contract_.position; }

    // Seats and colours. The first-moving seat comes from the look's seat function.
    [[nodiscard]] int firstSeat() const;
    [[nodiscard]] int seatOf(int colour) const;
    [[nodiscard]] int myColor() const;
    [[nodiscard]] bool spectator() const;
    [[nodiscard]] bool playing() const;
    [[nodiscard]] int viewColor() const;
    // The seat's label when the seats list has it, else the name of its side.
    [[nodiscard]] QString seatName(int seat) const;
    [[nodiscard]] GameResultKind resultKind() const;
    [[nodiscard]] bool hasOffers() const;

    [[nodiscard]] bool busy() const { return gate_.busy(); }
    [[nodiscard]] bool hasPendingMove() const { return pendingToken_.has_value(); }
    // The user may move now: a player, playing, not busy and no move pending.
    [[nodiscard]] bool mayMove() const;
    [[nodiscard]] int orientation() const;
    [[nodiscard]] bool resultScheduled() const { return result_.scheduled(); }

    // The texts the screen shows.
    [[nodiscard]] QString statusLine() const;
    [[nodiscard]] QString outcomeText() const;
    // "your_move" / "their_move" for a player, the side to move for a spectator.
    [[nodiscard]] QString turnText() const;

    void flip();

    [[nodiscard]] GameBoardPageLayout* pageLayout() const { return layout_; }
    [[nodiscard]] GameTopBar* topBar() const { return topBar_; }
    [[nodiscard]] GamePlayerBar* bar(int colour) const { return bars_[colour & 1]; }
    [[nodiscard]] GameClockView* clock(int colour) const;
    [[nodiscard]] BoardRoomBanner* banner() const { return banner_; }
    [[nodiscard]] QWidget* actionArea() const { return actions_; }

protected:
    BoardRoomFrame(const GameOnlineContract& contract, BoardRoomLook look, Services services, QWidget* parent);

    // Run once by the game's constructor after its own members exist: reads the room, builds the screen.
    void start();

    // The game's part.
    virtual void readRoom() = 0;                                   // position, moves, last move from state()
    // Reads the new snapshot (readRoom), plays the cue of a move that arrived, and answers whether the
    // new position is the user's pending move echoed back.
    [[nodiscard]] virtual bool adoptRoom(const BoardRoomArrival& arrival) = 0;
    virtual void dropPending() = 0;                                // forget the pending position and move
    [[nodiscard]] virtual int shownSideToMove() const = 0;
    [[nodiscard]] virtual int playedMoveCount() const = 0;
    [[nodiscard]] virtual QString reasonText() const = 0;          // empty: no reason line
    [[nodiscard]] virtual QWidget* makeBoard() = 0;
    [[nodiscard]] virtual QWidget* makeStrip() = 0;
    [[nodiscard]] virtual QWidget* makeTip() { return nullptr; }  // only asked for a player
    virtual void refreshGame() = 0;                                // board, strip and tip inputs
    // The line under a player's name: "you" under the user's own.
    [[nodiscard]] virtual QString barSubtitle(int colour) const;
    [[nodiscard]] virtual QWidget* barBelow(int colour) const = 0;
    // The top bar's help: the look's rules sheet.
    virtual void openRules();
    // The top bar's settings: the sound and vibration switches unless the game has switches of its own.
    virtual void openSettings();
    // A move the game sends on its own (in several actions) is on its way: the clocks stand still.
    [[nodiscard]] virtual bool moveInFlight() const { return false; }
    // Whether the player's result sheet offers a way back beside the rematch.
    [[nodiscard]] virtual bool resultOffersBack() const { return true; }
    // The result sheets' detail line: the number of moves unless the game tells its own.
    [[nodiscard]] virtual std::optional<QString> resultDetail() const;
    // The top bar's subtitle under the room title: the status line unless the game names itself or its rule.
    [[nodiscard]] virtual QString topSubtitle() const { return statusLine(); }

    [[nodiscard]] GameFeedback& feedback() const { return *feedback_; }
    [[nodiscard]] const Services& services() const { return services_; }
    [[nodiscard]] const QString& prefix() const { return look_.prefix; }
    [[nodiscard]] QString gameWord(const char* key, const GameTextArgs& args = {}) const;
    [[nodiscard]] QString sharedWord(const char* key, const GameTextArgs& args = {}) const;

    // Sends the user's move (its pending position already set by the game): refused, it is taken back
    // with the illegal cue, unless a newer room state replaced it meanwhile.
    QCoro::Task<void> sendMove(Json action);
    // One action in flight: busy while it runs; a thrown callback counts as refused.
    QCoro::Task<bool> act(Json action);
    void refresh();
    // After a malformed room state: asks the room again, once for each revision that came malformed.
    void reloadMalformed();

private:
    void refreshBar(int colour);
    void refreshClock(int colour);
    void refreshBanner();
    void refreshActions();
    void placePlayers();
    void showResult();
    QCoro::Task<void> resign();
    void send(const char* type);

    GameOnlineContract contract_;
    const BoardRoomLook look_;
    const Services services_;
    Clock& clock_;
    GameFeedback* feedback_;
    GameBoardPageLayout* layout_ = nullptr;
    GameTopBar* topBar_ = nullptr;
    QWidget* board_ = nullptr;
    QWidget* tip_ = nullptr;
    GamePlayerBar* bars_[2] = {nullptr, nullptr};
    QString barKeys_[2];
    QPointer<GameClockView> clocks_[2];
    BoardRoomBanner* banner_ = nullptr;
    QString bannerKey_;
    QWidget* actions_ = nullptr;
    QString actionsKey_;
    bool actionsForSpectator_ = false;
    GameActionGate gate_;
    GameResultOnce result_;
    bool moveRefused_ = false; // the last move sent was refused, until the next move or position
    GameInstant receivedAt_;
    mutable std::optional<int> orientation_;
    std::optional<std::uint64_t> pendingToken_;
    std::uint64_t lastToken_ = 0;
    std::optional<Json> reloadedRevision_;
};

// The frame over the game's position, moves and board: the server's position, the user's pending move
// shown at once while it is sent, the last move, and the board (constructed with the feedback, named
// "<prefix>-online-board") whose moves go to the game's move().
template <typename Position, typename Move, typename Board>
class BoardRoomFrameOf : public BoardRoomFrame {
public:
    [[nodiscard]] Board* board() const { return board_; }
    [[nodiscard]] const Position& position() const { return position_; }
    // The pending position while a move is on its way, else the server's.
    [[nodiscard]] const Position& shownPosition() const { return pending_ ? *pending_ : position_; }
    [[nodiscard]] std::optional<Move> lastMove() const { return lastMove_; }
    [[nodiscard]] std::optional<Move> pendingMove() const { return pendingMove_; }

protected:
    using BoardRoomFrame::BoardRoomFrame;

    // A move the user chose on the board.
    virtual void move(Move chosen) = 0;
    // What the game keeps of a pending move beyond the position and the move (its texts).
    virtual void dropPendingTexts() {}

    void holdPending(Position next, Move chosen)
    {
        pending_ = std::move(next);
        pendingMove_ = chosen;
    }
    // The board shows the shown position with the pending or last move, turned to the orientation.
    void showOnBoard()
    {
        board_->setPosition(shownPosition(), pendingMove_ ? pendingMove_ : lastMove_);
        board_->setOrientation(orientation());
    }

    Position position_;
    std::optional<Position> pending_;
    std::optional<Move> pendingMove_;
    std::optional<Move> lastMove_;
    Board* board_ = nullptr;

private:
    void dropPending() override
    {
        pending_.reset();
        pendingMove_.reset();
        dropPendingTexts();
    }
    [[nodiscard]] QWidget* makeBoard() override
    {
        board_ = new Board(&feedback());
        board_->setObjectName(prefix() + QStringLiteral("-online-board"));
        const QPointer<BoardRoomFrame> self(this);
        board_->setOnMove([self, this](auto chosen) {
            if (self) move(chosen);
        });
        return board_;
    }
};

// The notice strip above the board: a message and its buttons in a rounded box of the accent tint.
class BoardRoomBanner final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kInset = 8;

    explicit BoardRoomBanner(const QString& message, QWidget* parent = nullptr);
    [[nodiscard]] const QString& message() const { return message_; }
    // A text button, or a filled one in the accent; the label is its accessible name.
    QPushButton* addButton(const QString& label, const QString& key, bool filled, std::function<void()> onClick);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString message_;
    QHBoxLayout* row_;
};

} // namespace kavo
