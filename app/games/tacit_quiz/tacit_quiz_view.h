// The in-room quiz screen for players and spectators in both paces and every phase: a top bar, the
// reconnecting strip, the coaching tip and the toast around one pane chosen from the state (the result
// once finished, else the intro, answer, reveal, or the anytime answer and waiting panes), with a side
// panel of the theme and the players in a wide window. It keeps no state: the controller builds it anew.
#pragma once

#include "games/shell/game_coach_tip.h"
#include "games/shell/game_online_views.h"
#include "games/shell/game_ticker.h"
#include "games/tacit_quiz/tacit_quiz_kit.h"
#include "games/tacit_quiz/tacit_quiz_model.h"

#include <QObject>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>

namespace kavo {
class VeradAnimation;
}

namespace kavo::tacit {

// Answers and requests of this client that the server state does not show yet.
struct TacitLocal {
    std::map<std::int64_t, std::int64_t> picks;
    std::set<std::int64_t> sending;
    std::set<std::int64_t> nextSent;
    std::optional<std::int64_t> cursor;
    bool rematchAsked = false;
    bool busy = false;
};

// What the screen can ask the controller to do; an absent one leaves its control out or inert.
struct TacitActions {
    std::function<void(std::int64_t question, std::int64_t option)> answer;
    std::function<void(std::int64_t question)> next;
    std::function<void(std::int64_t question)> select;
    std::function<void()> settle;
    std::function<void()> rematch;
    std::function<void()> playAgain;
    std::function<void()> leave;
    std::function<void()> back;
    std::function<void()> rules;
    std::function<void()> settings;
};

// The controller's periodic tick, in milliseconds of the games' clock: only the views that show time listen
// to it.
using TacitTicker = GameTickerOf<std::int64_t>;

struct TacitQuizInputs {
    TacitView view;
    int mySeat = -1;
    std::function<GameSeatInfo(TacitSeat seat)> seatInfo;
    QString title;
    TacitLocal local;
    TacitActions actions;
    TacitTicker* ticker = nullptr;
    // Milliseconds to the state's deadline: 0 without one, negative after it.
    std::function<std::int64_t()> msLeft;
    std::int64_t spanMs = 20000;
    std::optional<QString> toast;
    bool live = true;
    bool animateReveal = true;
    // The preferences of the coaching tip; without it no tip is shown.
    GameCoachTip::StoreOpener tipStore;
    // The pane key of the screen this one replaces: a different key brings the pane in (220 ms, fading
    // in while rising from 3 % of its height below), the same key shows it at once.
    std::optional<QString> previousPaneKey;
    // The question the replaced screen's anytime answer pane showed: another one slides the card and the
    // options in from 8 % of their width to the right while they fade in (220 ms).
    std::optional<std::int64_t> previousAsyncQuestion;
    // What the replaced screen's options and dots showed: one whose look changed moves from it (180 ms).
    TacitShownLooks previousLooks;
};

class TacitQuizView final : public QWidget {
public:
    explicit TacitQuizView(TacitQuizInputs inputs, QWidget* parent = nullptr);

    [[nodiscard]] const TacitQuizInputs& inputs() const { return in_; }
    // Seated: a non-negative seat that is present.
    [[nodiscard]] static bool seated(const TacitQuizInputs& in);
    // At the anytime pace: nothing left to answer (or a spectator).
    [[nodiscard]] static bool asyncDone(const TacitQuizInputs& in);
    // "result", the live phase and question ("intro-0"), or "async-wait" / "async-answer".
    [[nodiscard]] static QString paneKey(const TacitQuizInputs& in);
    // The pane's space is at least 720 wide and wider than 1.15 × its height.
    [[nodiscard]] static bool isWide(QSize space);
    [[nodiscard]] QString shownPaneKey() const { return shownKey_; }
    [[nodiscard]] bool isWideLayout() const { return wide_; }
    [[nodiscard]] QWidget* pane() const { return pane_; }
    [[nodiscard]] QWidget* sidePanel() const { return side_; }
    // The options' states and the dots' colours shown now, for the screen that replaces this one.
    [[nodiscard]] TacitShownLooks shownLooks() const;
    // 0 → 1 while the pane comes in; 1 at rest.
    [[nodiscard]] double paneEntry() const;

    // The seat's name: "You" for the own seat, else its label.
    [[nodiscard]] QString nameOf(TacitSeat seat) const;
    [[nodiscard]] GameSeatInfo infoOf(TacitSeat seat) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutPane();
    void buildPane();
    void placeEntry();

    TacitQuizInputs in_;
    QWidget* top_ = nullptr;
    QWidget* strip_ = nullptr;
    QWidget* tip_ = nullptr;
    QWidget* paneHost_ = nullptr;
    QWidget* pane_ = nullptr;
    QWidget* side_ = nullptr;
    QWidget* toast_ = nullptr;
    QString shownKey_;
    bool wide_ = false;
    bool built_ = false;
    VeradAnimation* entry_ = nullptr;
    int paneX_ = 0;
};

// The dots of the questions, the seats strip, the subject banner, the question card and its countdown,
// the options, a status line: the pieces the panes are made of.
namespace pieces {
// The dot widths of a count: (box width, gap), or none below 1.
[[nodiscard]] std::optional<std::pair<double, double>> progressDotsBox(std::int64_t count);
// 26 up to 40 code points, 22 up to 80, else 20; compact: 18 up to 60, else 16.
[[nodiscard]] double questionTextSize(const QString& text, bool compact);
} // namespace pieces

} // namespace kavo::tacit
