// The vs-computer page of a board game that keeps its own local match and draws an inputs-driven board
// (connect four, reversi, gomoku, hex, go): the match made of the game's options with the page's side, level
// and services; the board with its preview controller and toast; the board switches, loaded before the first
// match and redrawn on a change; the status line; Hint where Flip would stand; and the board's way in for the
// user's moves. The game brings its board's inputs, its strip and tip, its texts and its ends.
#pragma once

#include "games/shell/board_preview_controller.h"
#include "games/shell/board_status_line.h"
#include "games/shell/board_toast.h"
#include "games/shell/game_ai_page.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_switch_settings.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <functional>
#include <utility>

namespace kavo {

// What a page over a game's own match is given by whoever opens it: the shared services and the game's
// engine.
template <typename MoveFunction>
struct GameOwnAiServices {
    GameFeedback* feedback = nullptr; // empty: a silent one of the page's own
    GameAiRecord::StoreOpener store;  // the preferences store; may throw
    MoveFunction aiMove;              // empty: the game's real computer
    Clock* clock = nullptr;           // empty: the system clock
    std::function<bool()> coin;       // "random": true gives the first side
    WorkerPools* workers = nullptr;   // the program's pools the real computer runs on
    [[nodiscard]] GameAiServices shared() const { return {feedback, store, {}, clock, coin, {}, workers}; }
};

// Game: the local match, constructed (Game::Options, parent), with humanToMove, playHuman, hinting and requestHint;
// its options carry feedback, level, clock, store and, unless the colour is the game's own, human (1 moves
// first, 2 second). Board: constructed from its empty inputs.
// Settings: the board switches (store, parent).
template <typename Game, typename Board, typename Settings>
class GameInputsAiPageOf : public GameAiPage {
public:
    [[nodiscard]] Game* game() const { return static_cast<Game*>(match()); }
    [[nodiscard]] Board* board() const { return board_; }
    [[nodiscard]] BoardPreviewController* controller() const { return controller_; }
    [[nodiscard]] BoardToastController* toast() const { return toast_; }
    [[nodiscard]] Settings* settings() const { return settings_; }
    [[nodiscard]] BoardStatusLine* statusLine() const { return status_; }

    // The sheet of the board switches with sound and vibration the top bar's settings open.
    using SettingsSheet = std::function<QCoro::Task<void>(QWidget* context, GameFeedback& feedback, Settings& settings)>;

protected:
    // own: what the game's matches are made with beyond the page's side, level and services (its engine,
    // gomoku's rule and record); toastTimes: how long the game's toast stands.
    GameInputsAiPageOf(GameAiDescription game, int level, int humanSide, GameAiServices services,
                       typename Game::Options own, SettingsSheet settingsSheet, BoardToastTimes toastTimes, QWidget* parent)
        : GameAiPage(std::move(game), level, humanSide, std::move(services), parent), own_(std::move(own)),
          controller_(new BoardPreviewController(this)), toast_(new BoardToastController(clock(), toastTimes, this)), settings_(new Settings(this->services().store, this)),
          settingsSheet_(std::move(settingsSheet))
    {
        connect(settings_, &GameSwitchSettings::changed, this, [this] {
            if (match() != nullptr) refresh();
        });
        settings_->load();
    }

    // The part of the board the toast keeps off, in the board's terms (a board drawn inside its view).
    [[nodiscard]] virtual QRect toastKeepsOff() const { return board_->rect(); }
    [[nodiscard]] bool canHint() const { return game()->humanToMove() && !game()->hinting(); }
    // The board's way in for the user's move: one the match refuses plays the illegal cue; nothing happens
    // once the page or its match has gone.
    [[nodiscard]] std::function<void(int)> humanMove()
    {
        const QPointer<GameInputsAiPageOf> self(this);
        return [self](int move) {
            if (!self || self->game() == nullptr) return;
            if (!self->game()->playHuman(move)) self->feedback().play(GameCue::illegal);
        };
    }
    // A game with notices of its own clears them here after the aim.
    void matchStarted() override { controller_->clear(); }

    Board* board_ = nullptr;
    BoardStatusLine* status_ = nullptr;

private:
    [[nodiscard]] GameAiMatch* makeMatch(GameLocalMatchOptions options) override
    {
        typename Game::Options own = own_;
        own.feedback = options.feedback;
        // A game whose user keeps one seat and picks a colour (hex) has that in its own options.
        if constexpr (requires { own.human; }) own.human = options.humanSide + 1;
        own.level = options.level;
        own.clock = options.clock;
        own.store = std::move(options.store);
        own.workers = options.workers;
        return new Game(std::move(own), this);
    }
    [[nodiscard]] QWidget* makeBoard() override
    {
        board_ = new Board({});
        board_->setObjectName(description().prefix + QStringLiteral("-board"));
        toastView_ = new BoardToast(toast_, this);
        toastView_->keepOff(board_, [this] { return toastKeepsOff(); });
        return board_;
    }
    [[nodiscard]] std::vector<GameAction> makeActions(bool over, GameMatchHandlers handlers) override
    {
        const QPointer<GameInputsAiPageOf> self(this);
        std::function<void()> hint;
        if (canHint()) hint = [self] { if (self && self->game()) (void)self->game()->requestHint(); };
        return gameHintActions(this, description().prefix, over, description().hint(this), std::move(hint), std::move(handlers));
    }
    [[nodiscard]] QString actionsState() const override { return QString::number(int(canHint())); }
    void scopeChanged() override { refresh(); }
    void openSettings() override { (void)settingsSheet_(this, feedback(), *settings_); }

    typename Game::Options own_;
    BoardPreviewController* controller_;
    BoardToastController* toast_;
    Settings* settings_;
    SettingsSheet settingsSheet_;
    BoardToast* toastView_ = nullptr;
};

} // namespace kavo
