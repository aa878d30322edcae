// The screen of a match-3 score challenge room: the lobby (the challenge, the user's own try or result,
// the still board, the leaderboard and the room's actions) and, while the user plays the one try, the play
// view on the challenge's level and seed. Every accepted move is kept in the preferences at once, so a try
// that was cut off resumes where it stopped and a finished try that was never sent is sent when the room
// opens again; "Send again" sends the same try as often as it takes.
#pragma once

#include "base/clock.h"
#include "base/life_guard.h"
#include "games/match3/match3_challenge.h"
#include "games/match3/match3_game.h"
#include "games/match3/match3_progress_book.h"
#include "games/shell/game_online_views.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class QPushButton;
class QVBoxLayout;

namespace kavo {
class GameFeedback;
}

namespace kavo::match3 {

class M3GemArt;
class Match3PlayView;

struct Match3OnlineServices {
    // The shared feedback; its clock runs the view's tick and reads the time left.
    GameFeedback* feedback = nullptr;
    // The installation's preferences, where the try in progress is kept.
    Match3ProgressBook::Store store;
};

class Match3OnlineView final : public GameOnlineView {
    Q_OBJECT
public:
    enum class Phase { lobby, playing, submitting, failed };
    static constexpr std::chrono::seconds kTick{20};
    // From this width the lobby shows two columns.
    static constexpr int kWideFrom = 760;
    // The width of the column the challenge card stands in on a page of that width.
    [[nodiscard]] static int cardColumnWidth(int pageWidth);

    Match3OnlineView(const GameOnlineContract& contract, Match3OnlineServices services, QWidget* parent = nullptr);
    ~Match3OnlineView() override;

    void setContract(const GameOnlineContract& contract) override;

    [[nodiscard]] Phase phase() const { return phase_; }
    // None when the position could not be read (the unavailable page shows).
    [[nodiscard]] const std::optional<Match3ChallengeView>& challenge() const { return view_; }
    [[nodiscard]] const std::vector<Match3Move>& moves() const { return moves_; }
    [[nodiscard]] int tryCount() const { return tryCount_; }
    [[nodiscard]] Match3PlayView* playView() const { return play_; }
    [[nodiscard]] QWidget* lobby() const { return lobby_; }
    [[nodiscard]] bool twoColumns() const { return twoColumns_; }
    // The preferences key of this challenge's try.
    [[nodiscard]] QString storeKey() const;

    // The lobby's texts, as they read now.
    [[nodiscard]] QString timeLeft() const;
    [[nodiscard]] QString entryLine(const Match3Entry& entry) const;
    [[nodiscard]] static QString timeLeftText(const QWidget* context, bool playing, std::int64_t remainingMs);

    // The user's actions, as the buttons call them.
    void start();
    void giveUp();
    void submit();
    void settle();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    [[nodiscard]] const Match3Entry* mine() const;
    [[nodiscard]] bool submitted() const;
    [[nodiscard]] std::optional<std::int64_t> bestOther() const;
    [[nodiscard]] QString boardLabel() const;
    [[nodiscard]] std::int64_t nowUs() const;

    void readPosition(const Json& position);
    void rebuild();
    [[nodiscard]] QWidget* buildLobby();
    [[nodiscard]] QWidget* buildUnavailable();
    [[nodiscard]] QWidget* heroCard(QWidget* parent);
    [[nodiscard]] QWidget* ownCard(QWidget* parent);
    [[nodiscard]] QWidget* boardCard(QWidget* parent);
    [[nodiscard]] QWidget* leaderboard(QWidget* parent);
    [[nodiscard]] QWidget* leaderRow(int seat, int place, QWidget* parent);
    [[nodiscard]] QWidget* actions(QWidget* parent);
    void showPlayView();
    void dropPlayView();

    void restore();
    void onStep(Match3Game& game);
    void onEnd(Match3Game& game);
    QCoro::Task<void> askGiveUp();
    QCoro::Task<void> sendTry();
    QCoro::Task<void> askSettle();
    void save(bool stopped);
    void clearStore();
    void tick();
    void showEntry(int seat, const Match3Entry& entry);

    Match3OnlineServices services_;
    GameOnlineContract contract_;
    std::optional<Match3ChallengeView> view_;
    std::int64_t receivedAtUs_ = 0;
    Phase phase_ = Phase::lobby;
    std::vector<Match3Move> moves_;
    std::unique_ptr<Match3Game> game_;
    bool stopped_ = false;
    bool expiryAsked_ = false;
    bool endCuePlayed_ = false;
    int tryCount_ = 0;
    bool twoColumns_ = false;
    bool pillsWrapped_ = false;
    int pillsWidth_ = 0; // what the challenge card's pills take on one line
    std::unique_ptr<M3GemArt> art_;
    ClockTimer timer_;
    QVBoxLayout* layout_ = nullptr;
    QWidget* lobby_ = nullptr;
    Match3PlayView* play_ = nullptr;
    int playKey_ = -1;
    LifeGuard life_;
};

// The screen under the game's id, "match3", for the room page.
void registerMatch3OnlineView(GameOnlineViews& views, Match3OnlineServices services);

} // namespace kavo::match3
