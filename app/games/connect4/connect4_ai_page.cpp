// Connect four against the computer on the vs-computer template.
#include "games/connect4/connect4_ai_page.h"

#include "games/connect4/connect4_board_painter.h"
#include "games/connect4/connect4_rules_sheet.h"
#include "games/connect4/connect4_strings.h"
#include "games/shell/board_rejections.h"
#include "games/shell/board_status_line.h"
#include "games/shell/game_coach_tip.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_texts.h"
#include "verad/verad_tokens.h"

namespace kavo::connect4 {
namespace {

// Connects connect four to the shared vs-computer page: a description for the level and side
// sheet, an opener that builds the page from the choice, and the overrides the page template
// calls. The template counts sides as 0 and 1 while the game and its icons use discs, so sides
// become discs here and the constructor turns them back. The strip and the tip are made once and
// kept; after that, refreshGame() copies the match into the board and the status line, and taps
// come back through humanMove() or rejected().
int discOf(int side) { return side == 1 ? kConnect4Yellow : kConnect4Red; }

// Lets the base constructor call take the move function inside an options object; every other
// option keeps its default.
LocalConnect4Options withEngine(Connect4AiMoveFunction aiMove)
{
    LocalConnect4Options options;
    options.aiMove = std::move(aiMove);
    return options;
}

} // namespace

// Built anew for each caller, the opener and the page constructor alike, so both work from the
// same values.
GameAiDescription connect4AiDescription()
{
    GameAiDescription game;
    game.prefix = QStringLiteral("connect4");
    game.rules = showConnect4Rules;
    game.title = [](const QWidget* context) { return connect4Text(context, QStringLiteral("connect4")); };
    game.hint = [](const QWidget* context) { return connect4Text(context, QStringLiteral("hint")); };
    game.titleMarks = [](QWidget* parent) {
        return std::vector<QWidget*>{new Connect4DiscIcon(kConnect4Red, 22, parent), new Connect4DiscIcon(kConnect4Yellow, 22, parent)};
    };
    game.levels = {1, 6};
    game.defaultLevel = 3;
    // The returned function keeps only the pointer, which is sound for string literals, and looks
    // the word up when it is called.
    const auto shortName = [](const char* key) {
        return [key](const QWidget* context) { return connect4Text(context, QString::fromLatin1(key)); };
    };
    game.sides = {{QStringLiteral("red"), [] { return new Connect4DiscIcon(kConnect4Red, 30); }, shortName("red_short")},
                  {QStringLiteral("random"), [] { return new GameGlyph(VeradGlyph::refresh, 26, gameInkSecondary); }, gameWordOf("random")},
                  {QStringLiteral("yellow"), [] { return new Connect4DiscIcon(kConnect4Yellow, 30); }, shortName("yellow_short")}};
    // Only the fixed part of the wait; the page's endDelay() adds the landing time, or takes the
    // shorter wait after a resignation.
    game.resultDelay = Connect4AiPage::kResultAfterLanding;
    game.shape = connect4PageShape(6, 7);
    return game;
}

QCoro::Task<void> openConnect4Ai(QWidget* context, Connect4AiServices services)
{
    // The lambda holds its own copy of services, because the parameter is gone once this function
    // has returned the task.
    return openGameAi(context, connect4AiDescription(), services.shared(), [services](int level, int humanSide) {
        return new Connect4AiPage(level, discOf(humanSide), services);
    });
}

// Yellow becomes side 1 and any other disc side 0, the reverse of discOf().
Connect4AiPage::Connect4AiPage(int level, int humanDisc, Connect4AiServices services, QWidget* parent)
    : GameInputsAiPageOf(connect4AiDescription(), level, humanDisc == kConnect4Yellow ? 1 : 0,
                         services.shared(),
                         withEngine(std::move(services.aiMove)), showConnect4Settings, kConnect4ToastTimes, parent)
{
    // Called here and not from the base constructor, because virtual calls reach this class's
    // overrides only once the bases are built.
    start();
}

QString Connect4AiPage::connect4Word(const char* key) const { return connect4Text(this, QString::fromLatin1(key)); }

QWidget* Connect4AiPage::makeStrip()
{
    // Kept because refreshGame() writes to it, so the strip has to exist before the first refresh.
    status_ = connect4StatusLine(this, controller());
    return status_;
}

QWidget* Connect4AiPage::makeTip()
{
    tip_ = connect4Tip(this, services().store);
    return tip_;
}

QWidget* Connect4AiPage::makeAvatar(int side, bool) { return new GameAvatarSquare(new Connect4DiscIcon(discOf(side), 24), 36); }

QString Connect4AiPage::barSubtitle(int side, bool human) const
{
    const int disc = discOf(side);
    if (human) return connect4Word(disc == kConnect4Red ? "play_red" : "play_yellow");
    return levelName() + QStringLiteral(" · ") + connect4Word(disc == kConnect4Red ? "red_short" : "yellow_short");
}

QString Connect4AiPage::topBarSubtitle() const { return word("vs_ai") + QStringLiteral(" · ") + levelWord(); }

std::chrono::milliseconds Connect4AiPage::resultDelay() const
{
    // No disc is falling after a resignation, so there is no landing to wait for. Otherwise a
    // landing of 400 ms would give 400 + 700 = 1100 ms.
    if (game()->end() == Connect4End::resign) return kResultAfterResign;
    return connect4LandedAfter(game()->position()) + kResultAfterLanding;
}

QString Connect4AiPage::reasonText() const
{
    switch (game()->end()) {
    case Connect4End::four: return connect4ReasonText(this, false, true, QStringLiteral("line"));
    case Connect4End::full: return connect4ReasonText(this, true, false, QStringLiteral("full"));
    case Connect4End::resign: return connect4ReasonText(this, false, false, QStringLiteral("resign"));
    // A running match has no reason and gives an empty string.
    case Connect4End::none: break;
    }
    return {};
}

QString Connect4AiPage::resultDetail() const
{
    return connect4Text(this, QStringLiteral("discs_n"), {GameTextArg(QStringLiteral("n"), game()->position().count())}) +
           QStringLiteral(" · ") + levelWord();
}

QString Connect4AiPage::statusText() const
{
    const LocalConnect4Game& game = *this->game();
    if (game.end() == Connect4End::none) {
        // The number is that of the move about to be made: an empty board reads move 1.
        return word(game.thinking() ? "thinking" : "your_move") + QStringLiteral(" · ") +
               connect4Text(this, QStringLiteral("move_n"), {GameTextArg(QStringLiteral("n"), game.position().count() + 1)});
    }
    // A winner of 0 means a draw; otherwise the winner is compared with the human's disc.
    const char* verdict = game.winner() == 0 ? "draw" : game.winner() == game.human() ? "you_won" : "you_lost";
    return word(verdict) + QStringLiteral(" · ") + reasonText();
}

void Connect4AiPage::refreshGame()
{
    const LocalConnect4Game& game = *this->game();
    const Connect4Position& position = game.position();
    // Starts from defaults on each refresh, so nothing from an earlier position lingers; toPlay
    // stays unset while the human may not move.
    Connect4BoardInputs inputs;
    inputs.cells = position.cells();
    inputs.rows = position.rows();
    inputs.cols = position.cols();
    inputs.lastMove = position.lastMove();
    inputs.winningLine = position.winningLine();
    if (game.humanToMove()) inputs.toPlay = game.human();
    inputs.confirmMoves = settings()->confirmMoves();
    inputs.controller = controller();
    inputs.onPlace = humanMove();
    inputs.onRejected = boardRejections(this, &Connect4AiPage::rejected);
    inputs.feedback = &feedback();
    inputs.dark = gameTokens(this).isDark();
    inputs.hint = game.hint();
    board_->setInputs(std::move(inputs));
    status_->setText(statusText());
    // The aimed column shows only under confirm-moves; a press in immediate mode keeps the status.
    status_->setActive(game.humanToMove() && settings()->confirmMoves());
}

// Rounds outwards to whole pixels, so a fractional board edge is still covered.
QRect Connect4AiPage::toastKeepsOff() const { return board_->boardRect().toAlignedRect(); }

void Connect4AiPage::rejected(Connect4TapRejection rejection)
{
    // A tap out of turn gets a toast only while the computer is thinking; after the end it is
    // ignored. Other rejections always get one.
    if (rejection == Connect4TapRejection::notYourTurn && !(game()->end() == Connect4End::none && game()->thinking())) return;
    toast()->show(connect4RejectionText(this, rejection));
}

} // namespace kavo::connect4
