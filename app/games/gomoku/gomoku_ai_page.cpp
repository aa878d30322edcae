// Gomoku against the computer: the entry, the set-up sheet and the page, and the pieces the online view
// shares with it.
#include "games/gomoku/gomoku_ai_page.h"

#include "games/gomoku/gomoku_board_painter.h"
#include "games/gomoku/gomoku_rules_sheet.h"
#include "games/gomoku/gomoku_strings.h"
#include "games/shell/board_first_tip.h"
#include "games/shell/board_rejections.h"
#include "games/shell/board_status_line.h"
#include "games/shell/game_ai_setup.h"
#include "games/shell/game_ai_way_in.h"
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
#include "verad/verad_frames.h"
#include "verad/verad_icon_font.h"
#include "verad/verad_navigator.h"
#include "verad/verad_overlay_host.h"
#include "verad/verad_scope.h"
#include "verad/verad_tokens.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>
#include <random>

namespace kavo::gomoku {
namespace {

// Runs gomoku against the computer from the set-up sheet to the finished match. openGomokuAi ties
// together reading the stored choice, showing the sheet and storing the result, then makes a
// GomokuAiPage with the side settled to a stone. The page supplies the words, stones and strips
// its base class asks for, and refreshGame passes the match's current state to the board. The
// rejection texts, status line, first tip and settings sheet are free functions, so they can be
// used without the page.
const QString kRuleKey = QStringLiteral("games.gomoku.ai_rule");

// This text is the stored form of the rule, the id of its tile and part of the hint key. Reading
// back compares it with "renju" and takes anything else for freestyle, so a changed name would
// lose stored choices.
QString ruleName(GomokuRule rule) { return QString::fromLatin1(gomokuRuleName(rule).data(), qsizetype(gomokuRuleName(rule).size())); }
QString ruleTitle(const QWidget* context, GomokuRule rule)
{
    return gomokuText(context, rule == GomokuRule::renju ? QStringLiteral("rule_renju") : QStringLiteral("rule_freestyle"));
}

// What the page's matches are made with beyond its side, level and services.
LocalGomokuOptions matchOptions(GomokuRule rule, GomokuAiMoveFunction aiMove, std::vector<int> record)
{
    LocalGomokuOptions options;
    options.rule = rule;
    options.aiMove = std::move(aiMove);
    options.record = std::move(record);
    return options;
}

} // namespace

void GomokuStoneIcon::paintPiece(QPainter& painter, int stone)
{
    painter.setRenderHint(QPainter::Antialiasing);
    paintGomokuStoneIcon(painter, QSizeF(size()), stone);
}

BoardRejectionText gomokuRejectionText(const QWidget* context, GomokuTapRejection rejection, std::optional<GomokuForbidden> reason)
{
    // The first two refusals return a title alone; a forbidden point leaves the switch to get a
    // title, a body and a glyph.
    switch (rejection) {
    case GomokuTapRejection::notYourTurn: return {gomokuText(context, QStringLiteral("not_your_turn")), std::nullopt};
    case GomokuTapRejection::occupied: return {gomokuText(context, QStringLiteral("occupied")), std::nullopt};
    case GomokuTapRejection::forbidden: break;
    }
    // Double three is the starting value, so a forbidden tap that comes without a reason gets this
    // text too.
    QString key = QStringLiteral("forbidden_33");
    if (reason == GomokuForbidden::doubleFour) key = QStringLiteral("forbidden_44");
    else if (reason == GomokuForbidden::overline) key = QStringLiteral("forbidden_long");
    // Each key needs a partner ending in _body in the text book: a double four uses forbidden_44
    // and forbidden_44_body.
    return {gomokuText(context, key), gomokuText(context, key + QStringLiteral("_body")), VeradGlyph::block};
}

BoardStatusLine* gomokuStatusLine(QWidget* context, BoardPreviewController* controller)
{
    // The word lookup keeps the bare context pointer, so context has to live as long as the lookup
    // can be called.
    return boardStatusLine(QStringLiteral("gomoku"), controller, [](int point) { return QString::fromStdString(gomokuPointName(point)); },
                           [context](const QString& key) { return gomokuText(context, key); });
}

GameCoachTip* gomokuFirstTip(QWidget* context, GomokuSettings* settings, GameAiRecord::StoreOpener store)
{
    return boardFirstTip(QStringLiteral("gomoku"), [context](const QString& key) { return gomokuText(context, key); }, settings, std::move(store));
}

QCoro::Task<void> showGomokuSettings(QWidget* context, GameFeedback& feedback, GomokuSettings& settings, bool numbers)
{
    // The switches may outlive the settings object. Once it is gone the guarded pointer is null,
    // the switches read as off and turning them does nothing.
    const QPointer<GomokuSettings> held(&settings);
    std::vector<GameSwitchRow> rows;
    rows.push_back({VeradGlyph::select, gomokuText(context, QStringLiteral("confirm_moves")),
                    gomokuText(context, QStringLiteral("confirm_moves_hint")), QStringLiteral("gomoku-confirm-switch"),
                    [held] { return held && held->confirmMoves(); },
                    [held](bool on) {
                        if (held) held->setConfirmMoves(on);
                    }});
    // The second row is optional; with numbers false the sheet offers only the confirmation of
    // moves.
    if (numbers) {
        rows.push_back({VeradGlyph::type, gomokuText(context, QStringLiteral("move_numbers")), std::nullopt,
                        QStringLiteral("gomoku-numbers-switch"), [held] { return held && held->moveNumbers(); },
                        [held](bool on) {
                            if (held) held->setMoveNumbers(on);
                        }});
    }
    // This is a plain function, not a coroutine: the rows are complete before the sheet's own task
    // is handed to the caller.
    return showGameSwitchSheet(context, feedback, std::move(rows), &settings);
}

GameAiDescription gomokuAiDescription()
{
    // Built afresh for the page and for reading and storing the choice, so that these agree on
    // prefix, levels and sides.
    GameAiDescription game;
    game.prefix = QStringLiteral("gomoku");
    game.rules = showGomokuRules;
    game.title = [](const QWidget* context) { return gomokuText(context, QStringLiteral("gomoku")); };
    game.hint = [](const QWidget* context) { return gomokuText(context, QStringLiteral("hint")); };
    // The set-up sheet writes out the same range for its chips and its clamp, and the level table
    // has one row per level; a change has to reach all three.
    game.levels = {1, 8};
    game.defaultLevel = 3;
    // The ids are compared as text: openGomokuAi looks for "white", and the tiles of the set-up
    // sheet carry the same three ids.
    game.sides = {{QStringLiteral("black"), {}, {}}, {QStringLiteral("random"), {}, {}}, {QStringLiteral("white"), {}, {}}};
    game.resultDelay = GomokuAiPage::kResultOtherwise;
    game.shape = GameBoardPageShape{1.15, 0.4, 380, 12, 8, 12, 140, 220, 1, false};
    return game;
}

GomokuAiChoice readGomokuAiChoice(const GameAiRecord::StoreOpener& store)
{
    GomokuAiChoice choice;
    if (!store) return choice;
    try {
        // The opener is called inside the try because opening the store may fail as well as
        // reading it. A missing key leaves the default rule, and an unknown text becomes
        // freestyle.
        if (const std::optional<QString> rule = store().getString(kRuleKey))
            choice.rule = *rule == QLatin1String("renju") ? GomokuRule::renju : GomokuRule::freestyle;
    } catch (const std::exception&) {
        // A failing store stops the reading: the level and side keep their defaults.
        return choice;
    }
    // The level (clamped into 1..8) and the side as every game's stored choice reads them.
    const GameAiChoice stored = readGameAiChoice(store, gomokuAiDescription());
    choice.level = stored.level;
    choice.side = stored.side;
    return choice;
}

void storeGomokuAiChoice(const GameAiRecord::StoreOpener& store, const GomokuAiChoice& choice)
{
    // Without an opener there is nowhere to write, and the choice simply holds for this match.
    if (!store) return;
    try {
        store().setString(kRuleKey, ruleName(choice.rule));
    } catch (const std::exception&) {
        // The writes after a failing one are skipped; the match opens all the same.
        return;
    }
    storeGameAiChoice(store, gomokuAiDescription(), GameAiChoice{choice.level, choice.side});
}

QCoro::Task<std::optional<GomokuAiChoice>> showGomokuAiSetup(QWidget* context, GomokuAiChoice initial, GameAiRecord::StoreOpener store)
{
    auto* sheet = new GameAiSetupSheet(QStringLiteral("gomoku-ai-setup"));
    sheet->addTitle(gomokuText(context, QStringLiteral("gomoku")) + QStringLiteral(" · ") + gameText(context, QStringLiteral("vs_ai")));
    sheet->addLabel(gomokuText(context, QStringLiteral("rule_set")));
    // The stones only illustrate the two rules and have nothing to do with the side played. What
    // chosen() gives back is the id, which equals the rule's stored name.
    auto* rules = new GameSideTiles({{QStringLiteral("freestyle"), new GomokuStoneIcon(kGomokuBlack, 30), ruleTitle(context, GomokuRule::freestyle)},
                                     {QStringLiteral("renju"), new GomokuStoneIcon(kGomokuWhite, 30), ruleTitle(context, GomokuRule::renju)}},
                                    ruleName(initial.rule), sheet->card);
    rules->setObjectName(QStringLiteral("gomoku-ai-rules"));
    sheet->column->addWidget(rules);
    QLabel* hint = gameSheetText(QString(), 12, 400, gameInkSecondary, Qt::AlignLeading | Qt::AlignVCenter, sheet->card);
    hint->setWordWrap(true);
    sheet->column->addWidget(hint);
    sheet->addLabel(gameText(context, QStringLiteral("difficulty")));
    // The caller's level may lie outside the range, for instance 0, which becomes 1 so that a chip
    // is selected.
    auto* chips = gameAiLevelChips(context, {1, 8}, std::clamp(initial.level, 1, 8), sheet->card);
    sheet->column->addWidget(chips);
    QLabel* record = gameSheetText(QString(), 13, 500, gameInkSecondary, Qt::AlignLeading | Qt::AlignVCenter, sheet->card);
    record->setObjectName(QStringLiteral("gomoku-ai-record"));
    sheet->column->addWidget(record);
    // Captures pointers and the opener by value because the signals call it long after this block
    // has been passed. It refreshes both the rule hint and the win, loss and draw line.
    const auto reload = [record, hint, rules, chips, store] {
        const GomokuRule rule = rules->chosen() == QLatin1String("renju") ? GomokuRule::renju : GomokuRule::freestyle;
        // For renju the key becomes rule_renju_hint.
        hint->setText(gomokuText(hint, QStringLiteral("rule_%1_hint").arg(ruleName(rule))));
        // Results are kept per rule and level, which is why a change of either control triggers a
        // reload.
        const GameAiResults counts = GomokuAiRecord::get(store, rule, chips->chosen());
        record->setText(gameText(record, QStringLiteral("record")) + QStringLiteral(": ") +
                        gameText(record, QStringLiteral("record_line"),
                                 {GameTextArg(QStringLiteral("w"), counts.wins), GameTextArg(QStringLiteral("l"), counts.losses),
                                  GameTextArg(QStringLiteral("d"), counts.draws)}));
    };
    // Both labels start out empty and the signals report only later changes, so the first filling
    // is done by hand.
    reload();
    // The record label is the context object here and below, so both connections end when it is
    // destroyed.
    QObject::connect(chips, &GameLevelChips::chosenChanged, record, reload);
    QObject::connect(rules, &GameSideTiles::chosenChanged, record, reload);
    sheet->addLabel(gameText(context, QStringLiteral("play_as")));
    // The tiles are narrow: the short colour names stand for "play black" and "play white".
    auto* sides = new GameSideTiles({{QStringLiteral("black"), new GomokuStoneIcon(kGomokuBlack, 30), gomokuText(context, QStringLiteral("black_short"))},
                                     {QStringLiteral("random"), new GameGlyph(VeradGlyph::refresh, 26, gameInkSecondary),
                                      gameText(context, QStringLiteral("random"))},
                                     {QStringLiteral("white"), new GomokuStoneIcon(kGomokuWhite, 30), gomokuText(context, QStringLiteral("white_short"))}},
                                    initial.side, sheet->card);
    sheet->column->addWidget(sides);
    QPushButton* start = sheet->addStartButton(gameText(context, QStringLiteral("start")));
    QObject::connect(start, &QPushButton::clicked, sheet, [sheet, rules, chips, sides] {
        // The order is rule, level, side; the code after the co_await reads the values back by
        // these positions.
        sheet->dismiss(QVariant(QVariantList{rules->chosen(), chips->chosen(), sides->chosen()}));
    });
    auto opened = openGameAiSetup(context, sheet);
    const std::optional<QVariantList> values = co_await std::move(opened);
    // No values means no match was asked for, and the caller gets nothing rather than a default
    // choice. From here on only the returned values are used, not the sheet or its controls.
    if (!values) co_return std::nullopt;
    GomokuAiChoice chosen;
    chosen.rule = values->value(0).toString() == QLatin1String("renju") ? GomokuRule::renju : GomokuRule::freestyle;
    chosen.level = values->value(1).toInt();
    chosen.side = values->value(2).toString();
    co_return chosen;
}

QCoro::Task<void> openGomokuAi(QWidget* context, GomokuAiServices services)
{
    const GameAiSheet<GomokuAiChoice> sheet{readGomokuAiChoice, showGomokuAiSetup, storeGomokuAiChoice};
    // The services are copied into the lambda, since the page may be made after this function has
    // returned.
    return openGameAiSheet(context, QStringLiteral("gomoku-ai"), services.store, sheet, [services](const GomokuAiChoice& chosen) {
        // The side is reduced to a stone here, once: the page only ever receives black or white,
        // never "random". White is the second player.
        const int human = gameAiPlaysSecond(chosen.side, QLatin1String("white"), services.coin) ? kGomokuWhite : kGomokuBlack;
        return new GomokuAiPage(chosen.rule, chosen.level, human, services);
    });
}

// The page counts sides as 0 for Black and 1 for White; makeAvatar and barSubtitle translate back
// by the same rule.
GomokuAiPage::GomokuAiPage(GomokuRule rule, int level, int humanStone, GomokuAiServices services, QWidget* parent)
    : GameInputsAiPageOf(gomokuAiDescription(), level, humanStone == kGomokuWhite ? 1 : 0,
                         services.shared(),
                         matchOptions(rule, std::move(services.aiMove), std::move(services.record)),
                         [](QWidget* context, GameFeedback& feedback, GomokuSettings& settings) {
                             return showGomokuSettings(context, feedback, settings);
                         },
                         kGomokuToastTimes, parent),
      rule_(rule)
{
    // Belongs in this constructor's body: virtual calls made while the base is still being
    // constructed would not reach the overrides below, and rule_ would not be set yet.
    start();
}

QString GomokuAiPage::gomokuWord(const char* key) const { return gomokuText(this, QString::fromLatin1(key)); }

QWidget* GomokuAiPage::makeStrip()
{
    // refreshGame writes to status_ without a null check, so the strip has to be made before the
    // first refresh.
    status_ = gomokuStatusLine(this, controller());
    return status_;
}

QWidget* GomokuAiPage::makeTip()
{
    // With the tip already seen none is made and tip_ is not assigned, which is why refreshGame
    // tests it for null.
    if (settings()->tipSeen()) return nullptr;
    tip_ = gomokuFirstTip(this, settings(), services().store);
    return tip_;
}

QWidget* GomokuAiPage::makeAvatar(int side, bool)
{
    return new GameAvatarSquare(new GomokuStoneIcon(side == 1 ? kGomokuWhite : kGomokuBlack, 24), 36);
}

QString GomokuAiPage::barSubtitle(int side, bool human) const
{
    const int stone = side == 1 ? kGomokuWhite : kGomokuBlack;
    if (human) return gomokuWord(stone == kGomokuBlack ? "play_black" : "play_white");
    return levelName() + QStringLiteral(" · ") + gomokuWord(stone == kGomokuBlack ? "black_short" : "white_short");
}

QString GomokuAiPage::topBarSubtitle() const { return word("vs_ai") + QStringLiteral(" · ") + ruleTitle(this, rule_); }

void GomokuAiPage::matchStarted()
{
    GameInputsAiPageOf::matchStarted();
    // Forgets the last notice; otherwise a forced pass at the same move count in the next match
    // would stay silent.
    passNotice_.reset();
}

void GomokuAiPage::matchChanged()
{
    const LocalGomokuGame& game = *this->game();
    // passNotice_ holds the move count at which the notice was last shown, because the match can
    // change several times on one position. After a notice at 31 moves, further changes at 31 show
    // nothing, while a pass at 33 shows it again.
    if (game.passed() && passNotice_ != game.position().moves().size()) {
        passNotice_ = game.position().moves().size();
        toast()->show(gomokuWord("must_pass"), VeradGlyph::block);
    }
}

std::optional<std::chrono::milliseconds> GomokuAiPage::endDelay() const
{
    return game()->end() == GomokuEnd::five ? kResultAfterFive : kResultOtherwise;
}

QString GomokuAiPage::reasonText() const
{
    switch (game()->end()) {
    case GomokuEnd::five: return gomokuWord("reason_five");
    case GomokuEnd::full: return gomokuWord("reason_full");
    case GomokuEnd::passes: return gomokuWord("reason_no_moves");
    case GomokuEnd::resign: return word("reason_resign");
    // A running game has no reason and gives an empty text; statusText asks for one only after the
    // end.
    case GomokuEnd::none: break;
    }
    return {};
}

QString GomokuAiPage::resultDetail() const
{
    return gomokuText(this, QStringLiteral("stones_n"), {GameTextArg(QStringLiteral("n"), game()->position().stones())}) +
           QStringLiteral(" · ") + ruleTitle(this, rule_) + QStringLiteral(" · ") + levelWord();
}

QString GomokuAiPage::statusText() const
{
    const LocalGomokuGame& game = *this->game();
    // The number shown is that of the next stone, counted from stones on the board: with 30 stones
    // it reads 31, and passes do not raise it.
    if (game.end() == GomokuEnd::none) {
        return word(game.thinking() ? "thinking" : "your_move") + QStringLiteral(" · ") +
               gomokuText(this, QStringLiteral("move_n"), {GameTextArg(QStringLiteral("n"), game.position().stones() + 1)});
    }
    // Zero stands for no winner and is tested first; any other value is a stone to compare with
    // the human's.
    const char* verdict = game.winner() == 0 ? "draw" : game.winner() == game.human() ? "you_won" : "you_lost";
    return word(verdict) + QStringLiteral(" · ") + reasonText();
}

void GomokuAiPage::refreshGame()
{
    const LocalGomokuGame& game = *this->game();
    const GomokuPosition& position = game.position();
    // The inputs are filled from scratch at each refresh, so nothing from an earlier position can
    // linger in them.
    GomokuBoardInputs inputs;
    inputs.board = position.board();
    inputs.lastMove = position.lastMove();
    inputs.moveNumbers = game.moveNumbers();
    inputs.showNumbers = settings()->moveNumbers();
    inputs.winLine = position.winLine();
    inputs.forbidden = game.forbidden();
    // Set only on the human's turn; at other times the field keeps its default.
    if (game.humanToMove()) inputs.toPlay = game.human();
    inputs.confirmMoves = settings()->confirmMoves();
    inputs.controller = controller();
    inputs.onPlace = humanMove();
    inputs.onRejected = boardRejections(this, &GomokuAiPage::rejected);
    inputs.feedback = &feedback();
    inputs.dark = gameTokens(this).isDark();
    inputs.hint = game.hint();
    inputs.finished = game.end() != GomokuEnd::none;
    // The inputs are moved away here, so every field must be set before this line.
    board_->setInputs(std::move(inputs));
    status_->setText(statusText());
    status_->setActive(game.humanToMove());
    // The tip is only ever marked done here, never reopened, once the settings record it as seen.
    if (tip_ != nullptr && settings()->tipSeen()) tip_->setDone(true);
}

void GomokuAiPage::rejected(int point, GomokuTapRejection rejection)
{
    // A tap out of turn is answered only while the computer is thinking in a running game. After
    // the end, or in any other wait, it is dropped without a message.
    if (rejection == GomokuTapRejection::notYourTurn && !(game()->end() == GomokuEnd::none && game()->thinking())) return;
    std::optional<GomokuForbidden> why;
    // The position is asked for a reason only when the point is forbidden; for the other refusals
    // it stays empty and the text does not use it.
    if (rejection == GomokuTapRejection::forbidden) why = game()->position().forbiddenReason(point);
    toast()->show(gomokuRejectionText(this, rejection, why));
}

} // namespace kavo::gomoku
