// The vs-computer template every game's play against the computer is made from: the set-up sheet (the
// game's level chips, the record line at the chosen level, the side tiles, the start button), the stored
// choice, the opening of the page, and the page itself with its top bar, tip, board, the two player bars
// (you and the computer, active and thinking marks, the game's trays under them), the move strip, the
// action bar (Undo, Flip, Resign or New game), the resign confirmation and, once per end, the result sheet.
// The game brings its description, its local match, its board, strip and tip, and its texts.
#pragma once

#include "games/shell/game_ai_choice.h"
#include "games/shell/game_ai_description.h"
#include "games/shell/game_local_match.h"
#include "games/shell/game_match_actions.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kavo {

class Clock;
class GameActionBar;
class GameBoardPageLayout;
class GameFeedback;
class GamePlayerBar;
class GameResultOnce;
class GameTopBar;
class WorkerPools;
enum class GameResultKind;

// What a game's pages against the computer are given by whoever opens them.
struct GameAiServices {
    GameFeedback* feedback = nullptr;  // empty: the shared feedback
    GameAiRecord::StoreOpener store;   // the preferences store; may throw
    GameEngineCall moves;              // empty: the real computer
    Clock* clock = nullptr;            // the games' clock; empty: the system clock
    std::function<bool()> coin;        // "random": true gives the first side; empty: an unseeded generator
    std::string start;                 // the position matches start from; empty: the standard one
    WorkerPools* workers = nullptr;    // the program's pools the real computer runs on
};

// The shared game text of the key as a label of the description.
[[nodiscard]] std::function<QString(const QWidget* context)> gameWordOf(const char* key);
// The tile between the two sides: "random", a question mark over the shared word.
[[nodiscard]] GameAiSide gameAiRandomSide();

// The set-up sheet; none when dismissed.
QCoro::Task<std::optional<GameAiChoice>> showGameAiSetup(QWidget* context, GameAiDescription game, GameAiChoice initial,
                                                         GameAiRecord::StoreOpener store);

// Makes the page of a match at the level with the user on that side (0 moves first).
using GameAiPageMaker = std::function<QWidget*(int level, int humanSide)>;

// The maker of a game's page type, constructed (level, side, services).
template <typename Page>
[[nodiscard]] GameAiPageMaker gameAiPageMaker(GameAiServices services)
{
    return [services](int level, int humanSide) { return new Page(level, humanSide, services); };
}

// Shows the sheet, stores the choice and pushes the page (route "<prefix>-ai"); completes when the page is
// closed (at once when the sheet is dismissed).
QCoro::Task<void> openGameAi(QWidget* context, GameAiDescription game, GameAiServices services, GameAiPageMaker make);

// The round tile of a player's avatar with the game's icon centred on it: the soft accent for the user,
// the raised surface for the computer.
class GameAvatarTile final : public QWidget {
public:
    GameAvatarTile(QWidget* icon, bool human, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool human_;
};

// The raised rounded square of a player's avatar with the game's piece centred on it (a disc or a stone).
class GameAvatarSquare final : public QWidget {
public:
    GameAvatarSquare(QWidget* icon, int side, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The parts of a page against the computer, made by the template and the game, for the game's layout.
struct GameAiPageParts {
    QWidget* topBar = nullptr;
    QWidget* tip = nullptr;  // none: no tip
    QWidget* board = nullptr;
    QWidget* upper = nullptr; // the player bar across the board
    QWidget* lower = nullptr; // the player bar at the user's edge
    QWidget* strip = nullptr;
    QWidget* actions = nullptr;
};

class GameAiPage : public QWidget {
    Q_OBJECT
public:
    ~GameAiPage() override;

    [[nodiscard]] GameAiMatch* match() const { return match_; }
    [[nodiscard]] GamePlayerBar* bar(int side) const { return bars_[side & 1]; }
    [[nodiscard]] GameActionBar* actions() const { return actions_; }
    [[nodiscard]] GameBoardPageLayout* pageLayout() const { return layout_; }
    [[nodiscard]] int orientation() const { return orientation_; }
    [[nodiscard]] int level() const { return level_; }
    [[nodiscard]] int humanSide() const { return humanSide_; }
    [[nodiscard]] const GameAiDescription& description() const { return game_; }

    void flip();
    // A new match at the same level and side; the orientation stays.
    void rematch();

protected:
    GameAiPage(GameAiDescription game, int level, int humanSide, GameAiServices services, QWidget* parent);

    // Run once by the game's constructor after its own members exist: builds the screen, starts a match.
    void start();

    // The game's part.
    // A match made with these options (the page's side, level, feedback, store, clock, engine and start).
    [[nodiscard]] virtual GameAiMatch* makeMatch(GameLocalMatchOptions options) = 0;
    [[nodiscard]] virtual QWidget* makeBoard() = 0;          // hands the user's moves to the match
    [[nodiscard]] virtual QWidget* makeStrip() = 0;
    [[nodiscard]] virtual QWidget* makeTip() = 0;
    // The round avatar tile around avatarIcon unless the game draws its own.
    [[nodiscard]] virtual QWidget* makeAvatar(int side, bool human);
    // A person for the user, a device for the computer unless the game says otherwise.
    [[nodiscard]] virtual QWidget* avatarIcon(int side, bool human) const;
    // "You" or "Computer" unless the game says more; read once.
    [[nodiscard]] virtual QString barName(int side, bool human) const;
    // None for the user, "Level n · name" for the computer unless the game says more; read at every change.
    [[nodiscard]] virtual QString barSubtitle(int side, bool human) const;
    // "vs computer" unless the game says more.
    [[nodiscard]] virtual QString topBarSubtitle() const;
    virtual void refreshGame() = 0;                          // board, strip and tip inputs
    virtual void orientBoard(int) {}
    [[nodiscard]] virtual QWidget* barBelow(int) const { return nullptr; }
    // Undo, Flip and Resign or New game unless the game has others; the bar is rebuilt when Undo's state, the
    // end or actionsState() changes.
    [[nodiscard]] virtual std::vector<GameAction> makeActions(bool over, GameMatchHandlers handlers);
    [[nodiscard]] virtual QString actionsState() const { return {}; }
    // What stands in the actions' place: the action bar unless the game adds to it (go's counting panel).
    [[nodiscard]] virtual QWidget* actionsArea(GameActionBar* bar) { return bar; }
    // Puts the parts on the page: the board page layout of the description's shape unless the game has a
    // layout of its own (then pageLayout() is none and the page does not flip).
    [[nodiscard]] virtual QWidget* layOut(const GameAiPageParts& parts);
    [[nodiscard]] virtual QString reasonText() const = 0;
    // "n moves" unless the game says more.
    [[nodiscard]] virtual QString resultDetail() const;
    // How long after this end the result sheet opens; none: the description's delay.
    [[nodiscard]] virtual std::optional<std::chrono::milliseconds> endDelay() const { return std::nullopt; }
    // The description's rules sheet unless the game says otherwise.
    virtual void openRules();
    // The sound and vibration sheet unless the game has more switches.
    virtual void openSettings();
    // A new match was made, before its first drawing.
    virtual void matchStarted() {}
    // After every change of the match has been drawn (a pass notice, say).
    virtual void matchChanged() {}
    // The theme or the language changed.
    virtual void scopeChanged() {}

    // Redraws the match as it stands (a board switch changed).
    void refresh();
    [[nodiscard]] const GameAiServices& services() const { return services_; }
    [[nodiscard]] GameFeedback& feedback() const { return *feedback_; }
    [[nodiscard]] Clock& clock() const { return *clock_; }
    [[nodiscard]] QString word(const char* key) const;
    // "Level n · name"; the name alone.
    [[nodiscard]] QString levelName() const;
    [[nodiscard]] QString levelWord() const;
    // The board's description: whose move it is and the last move's text (or none yet).
    [[nodiscard]] QString boardLabel(const QString& lastMove) const;

private:
    void newGame();
    void changed();
    void refreshBar(int side);
    void refreshActions();
    void placePlayers();
    void showResult();
    QCoro::Task<void> resign();

    const GameAiDescription game_;
    int level_;
    int humanSide_;
    GameAiServices services_;
    Clock* clock_;
    GameFeedback* feedback_;
    int orientation_;
    GameAiMatch* match_ = nullptr;
    GameBoardPageLayout* layout_ = nullptr;
    GameTopBar* topBar_ = nullptr;
    GamePlayerBar* bars_[2] = {nullptr, nullptr};
    GameActionBar* actions_ = nullptr;
    QString actionsShown_;
    std::unique_ptr<GameResultOnce> result_;
};

// The page over the game's local match and board: the match is made of the page's options, the board
// (constructed with the feedback) hands the user's moves to it and turns with the page.
template <typename Game, typename Board>
class GameAiPageOf : public GameAiPage {
public:
    [[nodiscard]] Game* game() const { return static_cast<Game*>(match()); }
    [[nodiscard]] Board* board() const { return board_; }

protected:
    using GameAiPage::GameAiPage;

    Board* board_ = nullptr;

private:
    [[nodiscard]] GameAiMatch* makeMatch(GameLocalMatchOptions options) override { return new Game(std::move(options), this); }
    [[nodiscard]] QWidget* makeBoard() override
    {
        board_ = new Board(&feedback());
        const QPointer<GameAiPage> self(this);
        board_->setOnMove([self, this](auto move) {
            if (self && game() != nullptr) game()->playHuman(move);
        });
        return board_;
    }
    void orientBoard(int orientation) override { board_->setOrientation(orientation); }
};

} // namespace kavo
