// Reversi against the computer: the entry, the set-up sheet and the page, and the pieces the online view
// shares with it.
#include "games/reversi/reversi_ai_page.h"

#include "games/reversi/reversi_board_painter.h"
#include "games/reversi/reversi_rules_sheet.h"
#include "games/reversi/reversi_strings.h"
#include "games/shell/board_rejections.h"
#include "games/shell/board_status_line.h"
#include "games/shell/game_ai_setup.h"
#include "games/shell/game_bars.h"
#include "games/shell/game_board_page_layout.h"
#include "games/shell/game_coach_tip.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_match_actions.h"
#include "games/shell/game_sheets.h"
#include "games/shell/game_text_scale.h"
#include "games/shell/game_texts.h"
#include "platform/preferences.h"
#include "verad/verad_animation.h"
#include "verad/verad_frames.h"
#include "verad/verad_navigator.h"
#include "verad/verad_overlay_host.h"
#include "verad/verad_scope.h"
#include "verad/verad_tokens.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kavo::reversi {

// Puts a reversi match against the computer on a page built from a shared template, and supplies
// the score bar, status line, discs and texts around the board. openReversiAi hands the template a
// description and a factory that makes the page for the chosen level and side. The match object
// holds the state: refreshGame copies it into the board's inputs, the score bar and the status
// line, and taps come back through the callbacks set there. The template counts sides as 0 and 1,
// and discOf turns them into discs.
void ReversiDiscIcon::paintPiece(QPainter& painter, int disc)
{
    painter.setRenderHint(QPainter::Antialiasing);
    paintReversiDiscIcon(painter, QSizeF(size()), disc);
}

// The animation starts at 0.5, the value share() gives for an empty board, so the bar opens in the
// middle with nothing to slide.
ReversiScoreBar::ReversiScoreBar(QWidget* parent) : QWidget(parent), share_(new VeradAnimation(this, 0.5))
{
    setObjectName(QStringLiteral("reversi-score"));
    setFixedHeight(28);
    setAccessibleName(reversiText(this, QStringLiteral("score_label")));
    veradWatchScopes(this);
}

// Empty squares are left out: 3 black and 1 white give 0.75. Without the test for zero, an empty
// board would divide 0 by 0 and hand NaN to the animation.
double ReversiScoreBar::share() const { return black_ + white_ == 0 ? 0.5 : double(black_) / double(black_ + white_); }

// The value drawn right now, which trails share() while the bar is sliding.
double ReversiScoreBar::shownShare() const { return share_->value(); }

void ReversiScoreBar::setScore(int black, int white, std::optional<int> turn)
{
    // Compared before the fields are overwritten. A call that changes only the turn then leaves a
    // slide in progress alone instead of starting it again.
    const bool moved = black != black_ || white != white_;
    black_ = black;
    white_ = white;
    turn_ = turn;
    if (moved) share_->animateTo(share(), kShareChange, QEasingCurve(QEasingCurve::OutCubic));
    // Rebuilt at each call, because the counts are painted and a screen reader can learn them only
    // from this name.
    setAccessibleName(reversiText(this, QStringLiteral("score_label")) + QStringLiteral(": ") +
                      reversiText(this, QStringLiteral("final_count"), {GameTextArg(QStringLiteral("b"), black), GameTextArg(QStringLiteral("w"), white)}));
    // The turn alone changes the weight and ink of the counts, so a repaint is needed even when no
    // disc count moved.
    update();
}

// Lays the row out from both ends towards the middle: disc, gap and count on each side, with the
// track taking whatever width is left.
void ReversiScoreBar::paintEvent(QPaintEvent*)
{
    const VeradTokens& tokens = gameTokens(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The counts line up with the status text beneath, 16 points in from either side.
    painter.translate(kInset, 0);
    const double side = width() - 2.0 * kInset;
    const double mid = height() / 2.0;
    // With no turn set, the comparison fails for both discs, so both counts are drawn bold in the
    // secondary ink.
    const auto countFont = [this](int disc) {
        QFont font = this->font();
        font.setPixelSize(17);
        font.setWeight(turn_ == disc ? QFont::Black : QFont::Bold);
        return font;
    };
    const auto inkFor = [&](int disc) { return QColor::fromRgba(turn_ == disc ? tokens.ink : tokens.inkSecondary); };
    const QString blackText = QString::number(black_);
    const QString whiteText = QString::number(white_);
    const QFontMetricsF blackMetrics(countFont(kReversiBlack));
    const QFontMetricsF whiteMetrics(countFont(kReversiWhite));
    double x = 0;
    painter.save();
    painter.translate(x, mid - 10);
    paintReversiDiscIcon(painter, QSizeF(20, 20), kReversiBlack);
    painter.restore();
    // The disc is 20 wide and 6 more are the gap before the count.
    x += 26;
    painter.setFont(countFont(kReversiBlack));
    painter.setPen(inkFor(kReversiBlack));
    painter.drawText(QRectF(x, 0, blackMetrics.horizontalAdvance(blackText) + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, blackText);
    x += blackMetrics.horizontalAdvance(blackText) + 10;
    // For a width of 360, side is 328. A black count 10 wide puts x at 46, a white count 20 wide
    // puts right at 272, and the track gets 226.
    const double right = side - 26 - whiteMetrics.horizontalAdvance(whiteText) - 10;
    // On a bar too narrow for both counts nothing is left between them, and the track is skipped
    // rather than given a negative width.
    if (right > x) {
        painter.save();
        painter.translate(x, mid - 7);
        // Takes the animated value and not share(), so that the track slides to a new score.
        paintReversiScoreTrack(painter, QSizeF(right - x, 14), share_->value(), QColor::fromRgba(tokens.line), QColor::fromRgba(tokens.accent));
        painter.restore();
    }
    painter.setFont(countFont(kReversiWhite));
    painter.setPen(inkFor(kReversiWhite));
    const double whiteX = side - 26 - whiteMetrics.horizontalAdvance(whiteText);
    painter.drawText(QRectF(whiteX, 0, whiteMetrics.horizontalAdvance(whiteText) + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, whiteText);
    // The earlier shifts were undone by restore(), so this one starts again from the inset origin.
    painter.translate(side - 20, mid - 10);
    paintReversiDiscIcon(painter, QSizeF(20, 20), kReversiWhite);
}

// Only noFlip carries a body and a glyph of its own. notYourTurn leaves the switch for the last
// return, which also keeps the function from ending without a value.
BoardRejectionText reversiRejectionText(const QWidget* context, ReversiTapRejection rejection)
{
    switch (rejection) {
    case ReversiTapRejection::occupied: return {reversiText(context, QStringLiteral("occupied")), std::nullopt};
    case ReversiTapRejection::noFlip:
        return {reversiText(context, QStringLiteral("no_flip")), reversiText(context, QStringLiteral("no_flip_body")), VeradGlyph::block};
    case ReversiTapRejection::notYourTurn: break;
    }
    return {reversiText(context, QStringLiteral("not_your_turn")), std::nullopt};
}

// The tests run from strongest to weakest. With no given reason, 33 to 31 reads as a win by count
// and 20 to 0 as a wipeout; a draw is settled before the counts are looked at. A reason string
// other than the three named is treated as if none had been given.
QString reversiReasonText(const QWidget* context, const std::array<int, 2>& counts, bool draw, const std::optional<QString>& reason)
{
    if (reason == QLatin1String("resign")) return gameText(context, QStringLiteral("reason_resign"));
    if (reason == QLatin1String("timeout")) return gameText(context, QStringLiteral("reason_timeout"));
    if (reason == QLatin1String("agreement")) return gameText(context, QStringLiteral("reason_agreement"));
    if (draw) return reversiText(context, QStringLiteral("reason_count_draw"));
    if (counts[0] > 0 && counts[1] > 0) return reversiText(context, QStringLiteral("reason_count"));
    return reversiText(context, QStringLiteral("reason_wipeout"));
}

BoardStatusLine* reversiStatusLine(QWidget* context, BoardPreviewController* controller, std::function<int(int point)> flips)
{
    // The phrase is translated once with %1 standing in for n, and arg() puts the number in for
    // each point, which keeps the word order of the language.
    const QString flipsWord = reversiText(context, QStringLiteral("flips_n"), {GameTextArg(QStringLiteral("n"), QStringLiteral("%1"))});
    const auto pointName = [flips = std::move(flips), flipsWord](int point) {
        QString name = QString::fromStdString(reversiPointName(point)).toUpper();
        // Without a flip counter the name stands alone; calling an empty std::function would
        // throw.
        if (flips) name += QStringLiteral(" · ") + flipsWord.arg(flips(point));
        return name;
    };
    // The lambda holds context as a plain pointer, so that widget must live as long as the status
    // line may ask for texts.
    return boardStatusLine(QStringLiteral("reversi"), controller, pointName, [context](const QString& key) { return reversiText(context, key); });
}

QCoro::Task<void> showReversiSettings(QWidget* context, GameFeedback& feedback, ReversiSettings& settings)
{
    // The sheet stays open after this function has returned, and the settings may be destroyed
    // meanwhile. The switches then read as off and their changes are dropped.
    const QPointer<ReversiSettings> held(&settings);
    std::vector<GameSwitchRow> rows;
    rows.push_back({VeradGlyph::circle, reversiText(context, QStringLiteral("show_hints")),
                    reversiText(context, QStringLiteral("show_hints_hint")), QStringLiteral("reversi-hints-switch"),
                    [held] { return held && held->showHints(); },
                    [held](bool on) {
                        if (held) held->setShowHints(on);
                    }});
    rows.push_back({VeradGlyph::select, reversiText(context, QStringLiteral("confirm_moves")),
                    reversiText(context, QStringLiteral("confirm_moves_hint")), QStringLiteral("reversi-confirm-switch"),
                    [held] { return held && held->confirmMoves(); },
                    [held](bool on) {
                        if (held) held->setConfirmMoves(on);
                    }});
    // There is no co_await here, so this is an ordinary function that passes on the sheet's task.
    // The rows are moved into the call because they are local.
    return showGameSwitchSheet(context, feedback, std::move(rows), &settings);
}

GameAiDescription reversiAiDescription()
{
    GameAiDescription game;
    game.prefix = QStringLiteral("reversi");
    game.rules = showReversiRules;
    game.title = [](const QWidget* context) { return reversiText(context, QStringLiteral("reversi")); };
    game.hint = [](const QWidget* context) { return reversiText(context, QStringLiteral("hint")); };
    game.titleMarks = [](QWidget* parent) {
        return std::vector<QWidget*>{new ReversiDiscIcon(kReversiBlack, 26, parent), new ReversiDiscIcon(kReversiWhite, 26, parent)};
    };
    game.levels = {1, 6};
    game.defaultLevel = 3;
    // The inner lambda keeps key as a bare pointer, so only string literals or other text that
    // lives as long as the description may be passed.
    const auto shortName = [](const char* key) {
        return [key](const QWidget* context) { return reversiText(context, QString::fromLatin1(key)); };
    };
    // The tiles are narrow: the short colour names stand for "play black" and "play white".
    game.sides = {{QStringLiteral("black"), [] { return new ReversiDiscIcon(kReversiBlack, 30); }, shortName("black_short")},
                  {QStringLiteral("random"), [] { return new GameGlyph(VeradGlyph::refresh, 26, gameInkSecondary); }, gameWordOf("random")},
                  {QStringLiteral("white"), [] { return new ReversiDiscIcon(kReversiWhite, 30); }, shortName("white_short")}};
    // The same pause that endDelay gives a match ended by count.
    game.resultDelay = ReversiAiPage::kResultAfterCount;
    game.shape = GameBoardPageShape{1.15, 0.4, 380, 12, 8, 12, 176, 220, 1, false};
    return game;
}

namespace {

// Side 1 is white and every other value gives black; the page's constructor maps the human's disc
// the opposite way.
int discOf(int side) { return side == 1 ? kReversiWhite : kReversiBlack; }

// Sets the move function alone and leaves the other options at their defaults.
LocalReversiOptions withEngine(ReversiAiMoveFunction aiMove)
{
    LocalReversiOptions options;
    options.aiMove = std::move(aiMove);
    return options;
}

} // namespace

QCoro::Task<void> openReversiAi(QWidget* context, ReversiAiServices services)
{
    // The factory holds its own copy of services, since it is called only once the sheet has been
    // answered, when the parameter here may be gone.
    return openGameAi(context, reversiAiDescription(), services.shared(), [services](int level, int humanSide) {
        return new ReversiAiPage(level, discOf(humanSide), services);
    });
}

// Turns the human's disc into the template's side number, white to 1 and black to 0, so that
// discOf gives the same disc back.
ReversiAiPage::ReversiAiPage(int level, int humanDisc, ReversiAiServices services, QWidget* parent)
    : GameInputsAiPageOf(reversiAiDescription(), level, humanDisc == kReversiWhite ? 1 : 0,
                         services.shared(),
                         withEngine(std::move(services.aiMove)), showReversiSettings, kReversiToastTimes, parent),
      passTimer_(clock())
{
    // Called here and not in the base constructor: while the base is being built, virtual calls do
    // not reach this class's overrides and passTimer_ does not exist yet.
    start();
}

QString ReversiAiPage::reversiWord(const char* key, const GameTextArgs& args) const
{
    return reversiText(this, QString::fromLatin1(key), args);
}

// Sets score_ and status_, which refreshGame uses without a null test, so the strip has to be made
// before the first refresh.
QWidget* ReversiAiPage::makeStrip()
{
    // The score bar stands over the status line.
    auto* strip = new QWidget;
    auto* column = new QVBoxLayout(strip);
    column->setContentsMargins(0, 6, 0, 0);
    column->setSpacing(4);
    score_ = new ReversiScoreBar(strip);
    column->addWidget(score_);
    const QPointer<ReversiAiPage> self(this);
    status_ = reversiStatusLine(this, controller(), [self](int point) {
        // Reads the position at the time of the preview, not the one the strip was built with. A
        // closed page or a page with no game counts as 0 flips.
        return self && self->game() != nullptr ? int(self->game()->position().flipsFor(point).size()) : 0;
    });
    column->addWidget(status_);
    return strip;
}

QWidget* ReversiAiPage::makeTip()
{
    tip_ = new GameCoachTip(QStringLiteral("reversi"), reversiWord("tip"), services().store);
    tip_->setObjectName(QStringLiteral("reversi-tip"));
    return tip_;
}

// The second argument is unused: the avatar shows the side's disc, whoever plays it.
QWidget* ReversiAiPage::makeAvatar(int side, bool) { return new GameAvatarSquare(new ReversiDiscIcon(discOf(side), 24), 32); }

void ReversiAiPage::matchStarted()
{
    GameInputsAiPageOf::matchStarted();
    // A notice still waiting from the previous match would otherwise appear over the new board.
    passTimer_.stop();
    // If the last match left 1 here, a new match whose count reached 1 would show no notice for
    // that pass.
    seenPasses_ = 0;
}

void ReversiAiPage::matchChanged()
{
    const LocalReversiGame& game = *this->game();
    // The count marks a pass as new, not the side: two passes by the same side differ only in the
    // count, and a change without a pass must not repeat the notice.
    if (game.passedSide() && game.passes() != seenPasses_) {
        seenPasses_ = game.passes();
        // Settled now and not in the timer, because the game can move on during the 380 ms wait.
        const bool mine = *game.passedSide() == game.human();
        const QPointer<ReversiAiPage> self(this);
        passTimer_.start(kPassNotice, [self, mine] {
            if (self) self->toast()->show(self->reversiWord(mine ? "pass_you" : "pass_ai"), VeradGlyph::block, std::nullopt, kReversiPassColor);
        });
    }
}

// An end by count waits 950 ms so that the final discs can be read; any other end waits 300 ms.
std::optional<std::chrono::milliseconds> ReversiAiPage::endDelay() const
{
    return game()->end() == ReversiEnd::count ? kResultAfterCount : kResultAfterResign;
}

// A winner of 0 is passed on as a draw only when the match ended by count, and the resignation is
// handed over as a reason so that it outranks the counts.
QString ReversiAiPage::reason() const
{
    const ReversiPosition& position = game()->position();
    const bool resigned = game()->end() == ReversiEnd::resign;
    return reversiReasonText(this, {position.count(kReversiBlack), position.count(kReversiWhite)},
                             game()->end() == ReversiEnd::count && game()->winner() == 0,
                             resigned ? std::optional<QString>(QStringLiteral("resign")) : std::nullopt);
}

QString ReversiAiPage::statusText() const
{
    const LocalReversiGame& game = *this->game();
    const ReversiPosition& position = game.position();
    // The number names the move about to be played: 12 entries in the history read as move 13.
    if (game.end() == ReversiEnd::none) {
        return word(game.thinking() ? "thinking" : "your_move") + QStringLiteral(" · ") +
               reversiWord("move_n", {GameTextArg(QStringLiteral("n"), int(position.history().size()) + 1)});
    }
    // The draw is tested first; a winner of 0 would otherwise fail the comparison with the human
    // and read as a loss.
    const char* verdict = game.winner() == 0 ? "draw" : game.winner() == game.human() ? "you_won" : "you_lost";
    return word(verdict) + QStringLiteral(" · ") +
           reversiWord("final_count", {GameTextArg(QStringLiteral("b"), position.count(kReversiBlack)),
                                       GameTextArg(QStringLiteral("w"), position.count(kReversiWhite))});
}

QString ReversiAiPage::resultDetail() const
{
    const ReversiPosition& position = game()->position();
    QString detail = reversiWord("final_count", {GameTextArg(QStringLiteral("b"), position.count(kReversiBlack)),
                                                 GameTextArg(QStringLiteral("w"), position.count(kReversiWhite))});
    // A count with squares left, such as 60 discs and 4 empties, means the game stopped before the
    // board was full. A resignation leaves empties too but gets no such note.
    if (game()->end() == ReversiEnd::count && position.empties() > 0) detail += QStringLiteral(" · ") + reversiWord("ended_early");
    return detail + QStringLiteral(" · ") + levelWord();
}

// The human's bar gives the colour and disc count; the computer's puts its level first and uses
// the short colour name. Both counts are read from the current position.
QString ReversiAiPage::barSubtitle(int side, bool human) const
{
    const int disc = discOf(side);
    const QString discs = reversiWord("discs_n", {GameTextArg(QStringLiteral("n"), game()->position().count(disc))});
    if (human) return reversiWord(disc == kReversiBlack ? "play_black" : "play_white") + QStringLiteral(" · ") + discs;
    return levelName() + QStringLiteral(" · ") + reversiWord(disc == kReversiBlack ? "black_short" : "white_short") +
           QStringLiteral(" · ") + discs;
}

QString ReversiAiPage::topBarSubtitle() const { return word("vs_ai") + QStringLiteral(" · ") + levelWord(); }

// Builds the board's inputs afresh from the match instead of patching the old ones, so nothing
// from an earlier position can linger in them.
void ReversiAiPage::refreshGame()
{
    const LocalReversiGame& game = *this->game();
    const ReversiPosition& position = game.position();
    ReversiBoardInputs inputs;
    inputs.board = position.board();
    inputs.lastMove = position.lastMove();
    // Left empty when the human is not to move, which makes the board refuse every tap as
    // notYourTurn and hide the hints.
    if (game.humanToMove()) inputs.toPlay = game.human();
    inputs.legal = game.legal();
    inputs.showHints = settings()->showHints();
    inputs.confirmMoves = settings()->confirmMoves();
    inputs.controller = controller();
    inputs.onPlace = humanMove();
    inputs.onRejected = boardRejections(this, &ReversiAiPage::rejected);
    inputs.feedback = &feedback();
    inputs.dark = gameTokens(this).isDark();
    inputs.hint = game.hint();
    inputs.finished = game.over();
    // The board compares this position with the one it shows and starts the disc animations and
    // sounds from the difference.
    board_->setInputs(std::move(inputs));
    const bool running = game.end() == ReversiEnd::none;
    // Once the match has ended no turn is passed, and neither count is drawn heavier.
    score_->setScore(position.count(kReversiBlack), position.count(kReversiWhite),
                     running ? std::optional<int>(position.toMove()) : std::nullopt);
    // The status line has to follow the same setting as the board, or its place button would not
    // match what a tap does.
    status_->setConfirm(settings()->confirmMoves());
    status_->setText(statusText());
    status_->setActive(game.humanToMove());
}

void ReversiAiPage::rejected(ReversiTapRejection rejection)
{
    // The board reports notYourTurn whenever toPlay is empty, which includes a finished match. The
    // message is shown only while the computer is thinking; otherwise the tap passes in silence.
    if (rejection == ReversiTapRejection::notYourTurn && !(game()->end() == ReversiEnd::none && game()->thinking())) return;
    toast()->show(reversiRejectionText(this, rejection));
}

} // namespace kavo::reversi
