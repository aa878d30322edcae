// Go against the computer: the entry, the set-up sheet and the page, and the pieces the online view shares
// with it.
#include "games/go/go_ai_page.h"

#include "games/go/go_board_painter.h"
#include "games/go/go_rules_sheet.h"
#include "games/go/go_strings.h"
#include "games/shell/board_first_tip.h"
#include "games/shell/board_rejections.h"
#include "games/shell/board_status_line.h"
#include "games/shell/game_ai_choice.h"
#include "games/shell/game_ai_setup.h"
#include "games/shell/game_ai_way_in.h"
#include "games/shell/game_animations.h"
#include "games/shell/game_bars.h"
#include "games/shell/game_board_page_layout.h"
#include "games/shell/game_coach_tip.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_match_actions.h"
#include "games/shell/game_sheet_scroll.h"
#include "games/shell/game_sheets.h"
#include "games/shell/game_text_scale.h"
#include "games/shell/game_texts.h"
#include "platform/preferences.h"
#include "verad/verad_frames.h"
#include "verad/verad_icon_font.h"
#include "verad/verad_navigator.h"
#include "verad/verad_overlay_host.h"
#include "verad/verad_scope.h"
#include "verad/verad_style.h"
#include "verad/verad_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>
#include <exception>

namespace kavo::go {
namespace {

// Takes a game of go against the computer from the choice of settings to the result. openGoAi
// hands the stored choice, the set-up sheet and the saving of the new choice to the shared entry,
// and builds a GoAiPage from what was chosen. The page keeps no board of its own: taps go to the
// LocalGoGame, and refreshGame builds the inputs of the board, seats, status line and counting
// panel anew from the game's state. While dead stones are counted, GoScoringPanel stands in place
// of the action bar and calls back into the page.
const QString kGoSizeKey = QStringLiteral("games.go.ai_size");
const QString kGoLevelKey = QStringLiteral("games.go.ai_level");
const QString kGoSideKey = QStringLiteral("games.go.ai_side");
const QString kGoHandicapKey = QStringLiteral("games.go.ai_handicap");
const QString kGoDot = QStringLiteral(" · ");
// The counting panel keeps this far from the page's sides and foot.
constexpr int kPanelInset = 8;

// A little board of that many lines, the icon of a size card.
class GoGridIcon final : public QWidget {
public:
    explicit GoGridIcon(int lines, QWidget* parent = nullptr) : QWidget(parent), lines_(lines)
    {
        // Clicks on the icon fall through to the card beneath it, which has to receive them to be
        // chosen.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        veradWatchScopes(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xD9, 0xB0, 0x6A));
        painter.drawRoundedRect(box, 3, 3);
        painter.setPen(QPen(QColor(0x3A, 0x2A, 0x14, 170), 0.6));
        const QRectF grid = box.adjusted(2.5, 2.5, -2.5, -2.5);
        // Lines enclose one gap fewer than their number, so there must be at least two. A 30 pixel
        // wide icon leaves a grid of 21, and 9 lines give a step of 21 / 8 = 2.625. The step comes
        // from the width and serves the rows too, so the icon is meant to be square.
        const double step = grid.width() / (lines_ - 1);
        for (int i = 0; i < lines_; ++i) {
            const double at = grid.left() + step * i;
            painter.drawLine(QPointF(at, grid.top()), QPointF(at, grid.bottom()));
            const double y = grid.top() + step * i;
            painter.drawLine(QPointF(grid.left(), y), QPointF(grid.right(), y));
        }
    }

private:
    int lines_;
};

// The handicap chips 0..max of a size, named "handicap-chip-<n>".
GameLevelChips* goHandicapChips(const QWidget* context, int size, int chosen, QWidget* parent)
{
    // The label callback lives on in the chips after this call, so it holds the context weakly and
    // passes on a null pointer once that widget is gone.
    const QPointer<const QWidget> held(context);
    // The clamp matters when the size shrinks under a chosen handicap: 9 stones carried over to a
    // 9-line board become 5.
    auto* chips = new GameLevelChips(0, goMaxHandicap(size), std::clamp(chosen, 0, goMaxHandicap(size)),
                                     [held](int n) { return goHandicapLabel(held, n); }, parent);
    chips->setObjectName(QStringLiteral("go-ai-handicap"));
    for (int n = 0; n <= goMaxHandicap(size); ++n) chips->chip(n)->setObjectName(QStringLiteral("handicap-chip-%1").arg(n));
    return chips;
}

} // namespace

// Whatever is not kGoBlack is named White, an empty point included, so pass only the two stone
// values.
QString goColourName(const QWidget* context, int stone)
{
    return goText(context, stone == kGoBlack ? QStringLiteral("black_short") : QStringLiteral("white_short"));
}

// There is no wording for a draw: whenever blackWins() is false, White is named as the winner.
QString goWinByText(const QWidget* context, const GoScore& score)
{
    return goText(context, QStringLiteral("win_by"),
                  {GameTextArg(QStringLiteral("c"), goColourName(context, score.blackWins() ? kGoBlack : kGoWhite)),
                   GameTextArg(QStringLiteral("n"), goPoints(score.margin()))});
}

QString goScoreLine(const QWidget* context, const GoScore& score)
{
    return goText(context, QStringLiteral("score_line"),
                  {GameTextArg(QStringLiteral("b"), score.black), GameTextArg(QStringLiteral("w"), score.white),
                   GameTextArg(QStringLiteral("k"), goPoints(score.komi))});
}

QString goLeadText(const QWidget* context, double lead)
{
    if (lead == 0 || std::abs(lead) < 1.5) return goText(context, QStringLiteral("estimate_close"));
    return goText(context, QStringLiteral("estimate_lead"),
                  {GameTextArg(QStringLiteral("c"), goColourName(context, lead > 0 ? kGoBlack : kGoWhite)),
                   GameTextArg(QStringLiteral("n"), goPoints(std::round(std::abs(lead) * 2) / 2))});
}

// The rule breaches, ko and suicide, get a second line that explains them, the others just a short
// notice. The switch has no default, so a compiler that checks enum switches can point out a new
// value; until it is handled it would read as "not your turn".
BoardRejectionText goRejectionText(const QWidget* context, GoTapRejection rejection)
{
    switch (rejection) {
    case GoTapRejection::occupied: return {goText(context, QStringLiteral("occupied")), std::nullopt};
    case GoTapRejection::ko:
        return {goText(context, QStringLiteral("illegal_ko")), goText(context, QStringLiteral("illegal_ko_body")), VeradGlyph::block};
    case GoTapRejection::suicide:
        return {goText(context, QStringLiteral("illegal_suicide")), goText(context, QStringLiteral("illegal_suicide_body")), VeradGlyph::block};
    case GoTapRejection::notYourTurn: break;
    }
    return {goText(context, QStringLiteral("not_your_turn")), std::nullopt};
}

// The text callback keeps the context as a bare pointer, so the context must live as long as the
// line. GoAiPage passes itself.
BoardStatusLine* goStatusLine(QWidget* context, BoardPreviewController* controller, int size)
{
    return boardStatusLine(QStringLiteral("go"), controller, [size](int point) { return QString::fromStdString(goPointName(size, point)); },
                           [context](const QString& key) { return goText(context, key); });
}

GameCoachTip* goFirstTip(QWidget* context, GoSettings* settings, GameAiRecord::StoreOpener store)
{
    return boardFirstTip(QStringLiteral("go"), [context](const QString& key) { return goText(context, key); }, settings, std::move(store));
}

// An ordinary function that returns the sheet's own task, not a coroutine. The row callbacks
// outlive the call and may outlive the settings, hence the weak pointer: with the settings gone a
// switch reads as off and a change does nothing.
QCoro::Task<void> showGoSettings(QWidget* context, GameFeedback& feedback, GoSettings& settings)
{
    const QPointer<GoSettings> held(&settings);
    std::vector<GameSwitchRow> rows;
    rows.push_back({VeradGlyph::select, goText(context, QStringLiteral("confirm_moves")),
                    goText(context, QStringLiteral("confirm_moves_hint")), QStringLiteral("go-confirm-switch"),
                    [held] { return held && held->confirmMoves(); },
                    [held](bool on) {
                        if (held) held->setConfirmMoves(on);
                    }});
    rows.push_back({VeradGlyph::type, goText(context, QStringLiteral("coordinates")), std::nullopt,
                    QStringLiteral("go-coords-switch"), [held] { return held && held->coordinates(); },
                    [held](bool on) {
                        if (held) held->setCoordinates(on);
                    }});
    return showGameSwitchSheet(context, feedback, std::move(rows), &settings);
}

GoSeatLine::GoSeatLine(int stone, std::optional<int> captures, std::optional<QString> komi, QWidget* parent)
    : QWidget(parent), stone_(stone), line_(new GameLineText(QString(), 12, 500, gameInkSecondary, this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    row->addWidget(new GoStoneIcon(stone, 15, this));
    row->addWidget(line_, 1);
    // Colour, captures, komi and a word of the counting share the bar with the clock: a little smaller
    // rather than cut.
    line_->setLeastSize(10.5);
    set(captures, std::move(komi));
}

// Builds the whole line anew, so both values must be given at each call: one left out disappears
// from the line together with its dot. With neither, just the colour's name remains.
void GoSeatLine::set(std::optional<int> captures, std::optional<QString> komi)
{
    QString text = goColourName(this, stone_);
    if (captures) text += kGoDot + goText(this, QStringLiteral("captures_n"), {GameTextArg(QStringLiteral("n"), *captures)});
    if (komi) text += kGoDot + *komi;
    line_->setText(text);
}

QString GoSeatLine::text() const { return line_->text(); }

// The clicks are connected once, here, and look up the callbacks in inputs_ when they happen.
// setInputs can therefore swap the callbacks freely without connecting anything again.
GoScoringPanel::GoScoringPanel(QWidget* parent)
    : QWidget(parent), hint_(new GameLineText(QString(), 12, 500, gameInkSecondary, this)),
      busyDots_(new GameThinkingDots(gameTokens(this).inkSecondary, 6, 2, this)), score_(new GameLineText(QString(), 15, 700, gameInk, this)),
      winBy_(new GameLineText(QString(), 13, 700, gameAccent, this)), note_(gameSheetText(QString(), 12, 500, gameInkMuted, Qt::AlignLeading | Qt::AlignVCenter, this)),
      region_(new GameChoiceChip(goText(this, QStringLiteral("mark_region")), this)),
      regionHint_(gameSheetText(goText(this, QStringLiteral("mark_region_hint")), 11, 500, gameInkSecondary,
                                Qt::AlignLeading | Qt::AlignVCenter, this)),
      resume_(gameSheetButton(goText(this, QStringLiteral("resume")), QStringLiteral("go-resume"), false, this)),
      accept_(gameSheetButton(goText(this, QStringLiteral("accept_score")), QStringLiteral("go-accept"), true, this))
{
    setObjectName(QStringLiteral("go-scoring-panel"));
    veradWatchScopes(this);
    auto* column = new QVBoxLayout(this);
    // The sides and the foot add the inset because paintEvent draws the card that much smaller
    // than the widget, giving 22 and 20 pixels. The card starts at the widget's top edge, so the
    // top margin has no inset.
    column->setContentsMargins(kPanelInset + 14, 12, kPanelInset + 14, kPanelInset + 12);
    column->setSpacing(6);
    regionHint_->setWordWrap(true);
    regionHint_->setMaximumHeight(32);
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    auto* grid = new GameGlyph(VeradGlyph::games, 18, gameInk, this);
    grid->setObjectName(QStringLiteral("go-scoring-glyph"));
    grid->setFacePoint(kVeradGridPoint);
    header->addWidget(grid);
    header->addWidget(new GameLineText(goText(this, QStringLiteral("scoring")), 14, 800, gameInk, this));
    header->addWidget(hint_, 1);
    column->addLayout(header);
    auto* scoreRow = new QHBoxLayout;
    scoreRow->setSpacing(6);
    scoreRow->addWidget(busyDots_);
    scoreRow->addWidget(score_, 1);
    column->addLayout(scoreRow);
    column->addWidget(winBy_);
    column->addWidget(note_);
    auto* regionRow = new QHBoxLayout;
    regionRow->setSpacing(8);
    region_->setObjectName(QStringLiteral("go-region-switch"));
    region_->setSelectable(true);
    region_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    regionRow->addWidget(region_);
    regionRow->addWidget(regionHint_, 1);
    regionRow->addStretch(0);
    column->addLayout(regionRow);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addWidget(resume_, 1);
    buttons->addWidget(accept_, 1);
    column->addLayout(buttons);
    connect(accept_, &QPushButton::clicked, this, [this] {
        if (inputs_.onAccept) inputs_.onAccept();
    });
    connect(resume_, &QPushButton::clicked, this, [this] {
        if (inputs_.onResume) inputs_.onResume();
    });
    connect(region_, &QAbstractButton::clicked, this, [this] {
        // Asks for the opposite of the last given state and changes nothing itself. The owner
        // decides and sends the new state back through setInputs, so the switch can't drift from
        // the mode in force.
        if (inputs_.onRegion) inputs_.onRegion(!inputs_.region);
    });
    // Without a score the panel starts in its counting state, with the dots shown and the winner's
    // line hidden, until the owner sends real inputs.
    setInputs({});
}

void GoScoringPanel::setInputs(GoScoringInputs inputs)
{
    // Stored before anything else, since scoreText() and the click handlers read the member and
    // not the argument.
    inputs_ = std::move(inputs);
    hint_->setText(goText(this, inputs_.mayAct ? QStringLiteral("scoring_hint") : QStringLiteral("scoring_watch")));
    // A score that is present but busy counts as missing, so an outdated result is not shown while
    // a new one is worked out. Past this test the score may be dereferenced.
    const bool counting = inputs_.busy || !inputs_.score;
    busyDots_->setColor(gameTokens(this).inkSecondary);
    busyDots_->setVisible(counting);
    score_->setText(scoreText());
    winBy_->setVisible(!counting);
    if (!counting) winBy_->setText(goWinByText(this, *inputs_.score));
    note_->setVisible(inputs_.note.has_value());
    if (inputs_.note) note_->setText(*inputs_.note);
    // The region switch needs both a callback and the right to act, so an owner that doesn't offer
    // region marking simply leaves onRegion empty.
    const bool regionShown = inputs_.onRegion && inputs_.mayAct;
    region_->setVisible(regionShown);
    region_->setSelected(inputs_.region);
    region_->setEnabled(!inputs_.waiting);
    regionHint_->setVisible(regionShown && inputs_.region);
    resume_->setVisible(inputs_.mayAct);
    accept_->setVisible(inputs_.mayAct);
    resume_->setEnabled(!inputs_.waiting);
    // Acceptance waits for the running count as well, whereas resuming play is held back only by
    // inputs_.waiting.
    accept_->setEnabled(!inputs_.waiting && !inputs_.busy && inputs_.onAccept);
    updateGeometry();
    update();
}

// Uses the same condition as "counting" in setInputs. The two have to change together, or the dots
// would stand beside a finished score.
QString GoScoringPanel::scoreText() const
{
    if (inputs_.busy || !inputs_.score) return goText(this, QStringLiteral("estimating"));
    return goText(this, QStringLiteral("score_preview"),
                  {GameTextArg(QStringLiteral("b"), inputs_.score->black), GameTextArg(QStringLiteral("w"), inputs_.score->white),
                   GameTextArg(QStringLiteral("k"), goPoints(inputs_.score->komi))});
}

void GoScoringPanel::paintEvent(QPaintEvent*)
{
    const VeradTokens& t = gameTokens(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The extra half pixel puts the one pixel outline on pixel centres, where it stays sharp. In a
    // 300 pixel wide panel it runs from 8.5 to 291.5.
    shape.addRoundedRect(QRectF(rect()).adjusted(kPanelInset + 0.5, 0.5, -kPanelInset - 0.5, -kPanelInset - 0.5), 18, 18);
    painter.fillPath(shape, QColor::fromRgba(t.surfaceRaised));
    painter.setPen(QPen(QColor::fromRgba(t.line), 1));
    painter.drawPath(shape);
}

// Sizes other than 9, unknown ones included, get the range up to 9, so bring the size to 9, 13 or
// 19 before asking.
int goMaxHandicap(int size) { return size == 9 ? 5 : 9; }

// The komi the set-up sheet shows for a handicap: 0 gives 6.5, 1 gives 0.5, 4 gives 4.5. Each
// result ends in a half, so whole-numbered counts can't come out level. The page's seat line shows
// position().komi() instead, so the two must agree.
double goHandicapKomi(int handicap)
{
    if (handicap <= 0) return 6.5;
    if (handicap == 1) return 0.5;
    return handicap + 0.5;
}

GoAiChoice readGoAiChoice(const GameAiRecord::StoreOpener& store)
{
    GoAiChoice choice;
    if (!store) return choice;
    // The opener is called inside the try too, so a store that fails to open is treated like one
    // that fails to read: the defaults are used.
    try {
        Preferences& preferences = store();
        const std::optional<std::int64_t> size = preferences.getInt(kGoSizeKey);
        const std::optional<std::int64_t> level = preferences.getInt(kGoLevelKey);
        const std::optional<QString> side = preferences.getString(kGoSideKey);
        const std::optional<std::int64_t> handicap = preferences.getInt(kGoHandicapKey);
        // Filled apart from "choice", so an exception can't leave a mixture of stored and default
        // values behind. The size has to come first because the handicap's range depends on it; an
        // unknown size keeps the default.
        GoAiChoice read;
        if (size && (*size == 9 || *size == 13 || *size == 19)) read.size = int(*size);
        // Clamped as 64 bits and narrowed afterwards. A stored 4294967299 becomes 6 this way,
        // while narrowing first would typically turn it into 3.
        if (level) read.level = int(std::clamp<std::int64_t>(*level, 1, 6));
        if (side) read.side = *side;
        // A stored count beyond the size's range would select no chip and reach the position.
        if (handicap) read.handicap = int(std::clamp<std::int64_t>(*handicap, 0, goMaxHandicap(read.size)));
        return read;
    } catch (const std::exception&) {
        return choice;
    }
}

// Writes the same four keys that readGoAiChoice reads. A null opener means that nothing is
// remembered.
void storeGoAiChoice(const GameAiRecord::StoreOpener& store, const GoAiChoice& choice)
{
    if (!store) return;
    try {
        Preferences& preferences = store();
        preferences.setInt(kGoSizeKey, choice.size);
        preferences.setInt(kGoLevelKey, choice.level);
        preferences.setString(kGoSideKey, choice.side);
        preferences.setInt(kGoHandicapKey, choice.handicap);
    } catch (const std::exception&) {
        // The writes after a failing one are skipped; the match opens all the same.
    }
}

namespace {

// The sheet's parts and their links; its start button dismisses it with the choice as a list.
GameAiSetupSheet* makeGoAiSetup(QWidget* context, const GoAiChoice& initial, const GameAiRecord::StoreOpener& store)
{
    auto* sheet = new GameAiSetupSheet(QStringLiteral("go-ai-setup"));
    // The sheet's parts go into a scrolling body, since on a low window they are taller than it.
    QVBoxLayout* outer = sheet->column;
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* scroll = new GameSheetScroll(QMargins(24, 24, 24, 8), 10, sheet->card);
    scroll->setObjectName(QStringLiteral("go-ai-setup-scroll"));
    outer->addWidget(scroll);
    // From here the sheet's column is the scrolling body, so that titles and labels land in it. It
    // is turned to the foot for the start button and to the outer column at the end; the order of
    // these switches decides where each part appears.
    sheet->column = scroll->column();
    sheet->addTitle(goText(context, QStringLiteral("go")) + kGoDot + gameText(context, QStringLiteral("vs_ai")));
    sheet->addLabel(goText(context, QStringLiteral("board_size")));
    // Whatever the caller passes, one of the three tiles has to be selected, so other sizes fall
    // back to 9.
    const int size = (initial.size == 13 || initial.size == 19) ? initial.size : 9;
    std::vector<GameSideTiles::Tile> cards;
    // Each tile's key is its size as text, which the handlers below turn back into a number with
    // toInt().
    for (const int n : {9, 13, 19}) cards.push_back({QString::number(n), new GoGridIcon(n), goSizeText(context, n)});
    auto* sizes = new GameSideTiles(std::move(cards), QString::number(size), sheet->card);
    sizes->setObjectName(QStringLiteral("go-ai-sizes"));
    sheet->column->addWidget(sizes);
    QLabel* sizeHint = gameSheetText(QString(), 12, 400, gameInkSecondary, Qt::AlignLeading | Qt::AlignVCenter, sheet->card);
    sizeHint->setObjectName(QStringLiteral("go-ai-size-hint"));
    sizeHint->setWordWrap(true);
    sheet->column->addWidget(sizeHint);
    sheet->addLabel(gameText(context, QStringLiteral("difficulty")));
    auto* levels = gameAiLevelChips(context, {1, 6}, std::clamp(initial.level, 1, 6), sheet->card);
    sheet->column->addWidget(levels);
    QLabel* record = gameSheetText(QString(), 13, 500, gameInkSecondary, Qt::AlignLeading | Qt::AlignVCenter, sheet->card);
    record->setObjectName(QStringLiteral("go-ai-record"));
    sheet->column->addWidget(record);
    sheet->addLabel(gameText(context, QStringLiteral("play_as")));
    auto* sides = new GameSideTiles({{QStringLiteral("black"), new GoStoneIcon(kGoBlack, 30), goText(context, QStringLiteral("black_short"))},
                                     {QStringLiteral("random"), new GameGlyph(VeradGlyph::refresh, 26, gameInkSecondary),
                                      gameText(context, QStringLiteral("random"))},
                                     {QStringLiteral("white"), new GoStoneIcon(kGoWhite, 30), goText(context, QStringLiteral("white_short"))}},
                                    initial.side, sheet->card);
    sheet->column->addWidget(sides);
    auto* handicapRow = new QHBoxLayout;
    handicapRow->addWidget(gameSheetText(goText(context, QStringLiteral("handicap")), 13, 700, gameInkSecondary,
                                         Qt::AlignLeading | Qt::AlignVCenter, sheet->card));
    QLabel* komi = gameSheetText(QString(), 13, 600, gameAccent, Qt::AlignTrailing | Qt::AlignVCenter, sheet->card);
    komi->setObjectName(QStringLiteral("go-ai-komi"));
    handicapRow->addWidget(komi);
    sheet->column->addSpacing(4);
    sheet->column->addLayout(handicapRow);
    // The chips are made anew when the size changes their range; the holder keeps their place.
    auto* chipsHolder = new QWidget(sheet->card);
    auto* chipsColumn = new QVBoxLayout(chipsHolder);
    chipsColumn->setContentsMargins(0, 0, 0, 0);
    sheet->column->addWidget(chipsHolder);
    QLabel* handicapHint = gameSheetText(goText(context, QStringLiteral("handicap_hint")), 12, 400, gameInkSecondary,
                                         Qt::AlignLeading | Qt::AlignVCenter, sheet->card);
    handicapHint->setObjectName(QStringLiteral("go-ai-handicap-hint"));
    handicapHint->setWordWrap(true);
    sheet->column->addWidget(handicapHint);
    // The lambdas below are copied into connections, so they share one slot on the heap; a plain
    // captured pointer would leave each copy with its own outdated chips. The inner QPointer turns
    // null when the chips are deleted.
    auto handicaps = std::make_shared<QPointer<GameLevelChips>>();
    // The komi and the hint follow the chosen handicap: at 0 the komi reads 6.5 and the hint is
    // hidden.
    const auto showHandicap = [komi, handicapHint](int n) {
        komi->setText(goKomiText(komi, goHandicapKomi(n)));
        handicapHint->setVisible(n > 0);
    };
    const auto makeHandicaps = [chipsHolder, chipsColumn, handicaps, showHandicap](int forSize, int chosen) {
        // Deleting the old chips also takes them out of the layout. They can go at once, as this
        // runs from the size tiles' signal and not from one of the chips' own.
        if (*handicaps) delete handicaps->data();
        auto* chips = goHandicapChips(chipsHolder, forSize, chosen, chipsHolder);
        chipsColumn->addWidget(chips);
        *handicaps = chips;
        QObject::connect(chips, &GameLevelChips::chosenChanged, chipsHolder, showHandicap);
        // The connection reports later changes only, so the first value is shown by hand. It is
        // read back from the chips because they may have clamped it.
        showHandicap(chips->chosen());
    };
    makeHandicaps(size, initial.handicap);
    // Refreshes what depends on size and level. The record is looked up by these two alone, so
    // neither colour nor handicap changes the wins and losses shown.
    const auto reload = [record, sizes, levels, sizeHint, store] {
        const int n = sizes->chosen().toInt();
        sizeHint->setText(goText(sizeHint, QStringLiteral("size_%1_hint").arg(n)));
        const GameAiResults counts = GoAiRecord::get(store, n, levels->chosen());
        record->setText(gameText(record, QStringLiteral("record")) + QStringLiteral(": ") +
                        goText(record, QStringLiteral("record_wl"),
                               {GameTextArg(QStringLiteral("w"), counts.wins), GameTextArg(QStringLiteral("l"), counts.losses)}));
    };
    reload();
    QObject::connect(levels, &GameLevelChips::chosenChanged, record, reload);
    QObject::connect(sizes, &GameSideTiles::chosenChanged, record, [reload, makeHandicaps, handicaps, sizes] {
        // The current handicap is read as an argument, before makeHandicaps deletes the chips that
        // hold it. It is carried over and clamped: 9 on 19 lines becomes 5 on 9, and stays 5 on
        // the way back to 19.
        makeHandicaps(sizes->chosen().toInt(), *handicaps ? (*handicaps)->chosen() : 0);
        reload();
    });
    // The start button stays at the foot, below the scrolling body.
    auto* foot = new QWidget(sheet->card);
    auto* footColumn = new QVBoxLayout(foot);
    footColumn->setContentsMargins(24, 0, 24, 20);
    footColumn->setSpacing(0);
    outer->addWidget(foot);
    sheet->column = footColumn;
    QPushButton* start = sheet->addStartButton(gameText(context, QStringLiteral("start")));
    sheet->column = outer;
    QObject::connect(start, &QPushButton::clicked, sheet, [sheet, sizes, levels, sides, handicaps] {
        // The order is size, level, handicap, side. showGoAiSetup reads the entries by position,
        // so both places must change together.
        sheet->dismiss(QVariant(QVariantList{sizes->chosen().toInt(), levels->chosen(), *handicaps ? (*handicaps)->chosen() : 0,
                                             sides->chosen()}));
    });
    return sheet;
}

} // namespace

// Shows the sheet and waits for it to close. The initial choice and the opener come by value
// because the coroutine goes on after its caller has returned.
QCoro::Task<std::optional<GoAiChoice>> showGoAiSetup(QWidget* context, GoAiChoice initial, GameAiRecord::StoreOpener store)
{
    GameAiSetupSheet* sheet = makeGoAiSetup(context, initial, store);
    auto opened = openGameAiSetup(context, sheet);
    const std::optional<QVariantList> values = co_await std::move(opened);
    // No list means that the sheet was closed without the start button, and an empty answer tells
    // the caller to open no match.
    if (!values) co_return std::nullopt;
    GoAiChoice chosen;
    chosen.size = values->value(0).toInt();
    chosen.level = values->value(1).toInt();
    chosen.handicap = values->value(2).toInt();
    chosen.side = values->value(3).toString();
    co_return chosen;
}

QCoro::Task<void> openGoAi(QWidget* context, GoAiServices services)
{
    const GameAiSheet<GoAiChoice> sheet{readGoAiChoice, showGoAiSetup, storeGoAiChoice};
    return openGameAiSheet(context, QStringLiteral("go-ai"), services.store, sheet, [services](const GoAiChoice& chosen) {
        // A random side is settled here, for this match alone. The choice itself still says
        // "random", so a coin toss never turns into a stored colour.
        const int human = gameAiPlaysSecond(chosen.side, QLatin1String("white"), services.coin) ? kGoWhite : kGoBlack;
        return new GoAiPage(chosen.size, chosen.level, human, chosen.handicap, services);
    });
}

namespace {

// Brings any number to a playable size: 13 and 19 stay, everything else, 17 for instance, becomes
// 9.
int goBoardSize(int size) { return (size == 13 || size == 19) ? size : 9; }

LocalGoOptions goOwnOptions(int size, int handicap, const GoAiServices& services)
{
    LocalGoOptions options;
    options.size = goBoardSize(size);
    // Clamped against the corrected size and not the given one: 7 stones on 9 lines become 5, on
    // 13 lines they stay 7.
    options.handicap = std::clamp(handicap, 0, goMaxHandicap(options.size));
    options.aiMove = services.aiMove;
    options.estimate = services.estimate;
    return options;
}

} // namespace

GameAiDescription goAiDescription()
{
    GameAiDescription game;
    game.prefix = QStringLiteral("go");
    game.rules = showGoRules;
    game.title = [](const QWidget* context) { return goText(context, QStringLiteral("go")); };
    game.hint = [](const QWidget* context) { return goText(context, QStringLiteral("hint")); };
    // The range 1 to 6 is also written out in readGoAiChoice and makeGoAiSetup, and GoAiLevel::of
    // clamps to it. A new level has to be added in all of them.
    game.levels = {1, 6};
    game.defaultLevel = 3;
    // The set-up sheet is go's own (size, handicap): no side tiles here.
    game.resultDelay = std::chrono::milliseconds(450);
    game.shape = GameBoardPageShape{1.15, 0.4, 400, 12, 8, 12, 156, 220, 1, false};
    return game;
}

// The base is built before size_ and handicap_ exist, so goOwnOptions corrects the raw arguments
// for the game and the members repeat the same corrections. If the two ever differed, the page
// would describe another board than the one played.
GoAiPage::GoAiPage(int size, int level, int humanStone, int handicap, GoAiServices services, QWidget* parent)
    : GameInputsAiPageOf(goAiDescription(), level, humanStone == kGoWhite ? 1 : 0, services.shared(),
                         goOwnOptions(size, handicap, services), showGoSettings, kGoToastTimes, parent),
      size_(goBoardSize(size)), handicap_(std::clamp(handicap, 0, goMaxHandicap(size_)))
{
    for (const int stone : {kGoBlack, kGoWhite}) {
        auto* seat = new GoSeatLine(stone, 0, std::nullopt);
        // Inside the constructor humanStone is the parameter, which hides the method of that name.
        seat->setObjectName(stone == humanStone ? QStringLiteral("go-seat-you") : QStringLiteral("go-seat-computer"));
        seats_[stone == kGoWhite ? 1 : 0] = seat;
    }
    // Comes last, when the seats and size_ are ready. Virtual calls made on the way from this body
    // reach the overrides below, which they would not do from the base's constructor.
    start();
}

QString GoAiPage::goWord(const char* key) const { return goText(this, QString::fromLatin1(key)); }

// Sides count from 0 and stones from 1: side 0 is Black, side 1 White. makeAvatar relies on the
// same step, and the constructor maps the other way.
int GoAiPage::humanStone() const { return humanSide() + 1; }

QWidget* GoAiPage::makeStrip()
{
    status_ = goStatusLine(this, controller(), size_);
    return status_;
}

// The tip is made only while the settings say it has not been seen. Otherwise tip_ is returned as
// it stands, which is why refreshGame tests it for null.
QWidget* GoAiPage::makeTip()
{
    if (!settings()->tipSeen()) tip_ = goFirstTip(this, settings(), services().store);
    return tip_;
}

QWidget* GoAiPage::makeAvatar(int side, bool) { return new GameAvatarSquare(new GoStoneIcon(side + 1, 24), 36); }

QString GoAiPage::barName(int, bool human) const
{
    // The plus signs bind before the conditional, so the level is added to the computer's name
    // alone.
    return human ? word("you") : word("computer") + kGoDot + levelName();
}

QString GoAiPage::topBarSubtitle() const
{
    QString subtitle = word("vs_ai") + kGoDot + goSizeText(this, size_);
    if (handicap_ > 0) subtitle += kGoDot + goHandicapLabel(this, handicap_);
    return subtitle;
}

QWidget* GoAiPage::actionsArea(GameActionBar* bar)
{
    auto* bottom = new QWidget;
    auto* bottomColumn = new QVBoxLayout(bottom);
    bottomColumn->setContentsMargins(0, 0, 0, 0);
    scoring_ = new GoScoringPanel;
    // Hidden explicitly, since otherwise showing the parent would show the panel as well.
    // refreshGame later swaps the panel and the bar, so one of the two is on view at a time.
    scoring_->hide();
    bottomColumn->addWidget(bar);
    bottomColumn->addWidget(scoring_);
    return bottom;
}

// Forgets the notices of the previous match. Without this, a pass at move 12 of a new match would
// go unannounced if the last notice had also come at move 12; -1 equals no move count.
void GoAiPage::matchStarted()
{
    GameInputsAiPageOf::matchStarted();
    lastPassNoticeMoves_ = -1;
    wasScoring_ = false;
}

// Compares the phase with that of the previous call to find the start and the end of counting,
// then announces a pass by the computer. The move count remembered with a notice keeps repeated
// calls at the same position from announcing it again.
void GoAiPage::matchChanged()
{
    const LocalGoGame& game = *this->game();
    const bool scoring = game.phase() == GoPhase::scoring;
    if (scoring && !wasScoring_) {
        toast()->hide();
        // The pass that opened the count needs no notice, neither now nor once the count is accepted.
        lastPassNoticeMoves_ = game.movesPlayed();
    }
    // Play was resumed from the count. Clearing the mark lets a computer's pass that still stands
    // be announced, although the count's opening had marked that move number as dealt with.
    if (!scoring && wasScoring_ && game.phase() == GoPhase::playing) lastPassNoticeMoves_ = -1;
    wasScoring_ = scoring;
    const std::optional<int> passer = game.lastPasser();
    if (passer && *passer != humanStone() && !scoring && game.movesPlayed() != lastPassNoticeMoves_) {
        lastPassNoticeMoves_ = game.movesPlayed();
        // The second line is added only while play goes on.
        const bool playing = game.phase() == GoPhase::playing;
        toast()->show(goWord("ai_passed"), VeradGlyph::block, playing ? std::optional<QString>(goWord("opp_passed_hint")) : std::nullopt,
                      kGoNoticeAmber);
    }
}

QString GoAiPage::reasonText() const
{
    switch (game()->end()) {
    case GoEnd::counted: return goWord("reason_score");
    case GoEnd::resign: return word("reason_resign");
    case GoEnd::aiResigned: return goWord("ai_resigned");
    case GoEnd::none: break;
    }
    return {};
}

// The order of the tests is the order of importance: the first that applies gives the text. An
// estimate on show thus wins over the computer's thinking, and the turn is named only when nothing
// else is going on.
QString GoAiPage::statusText() const
{
    const LocalGoGame& game = *this->game();
    const auto moveN = [this](int n) { return goText(this, QStringLiteral("move_n"), {GameTextArg(QStringLiteral("n"), n)}); };
    if (game.phase() == GoPhase::finished) {
        const QString verdict = word(game.winner() == humanStone() ? "you_won" : "you_lost");
        if (game.end() == GoEnd::counted && game.finalScore()) return verdict + kGoDot + goWinByText(this, *game.finalScore());
        return verdict + kGoDot + reasonText();
    }
    if (game.phase() == GoPhase::scoring) return goWord("scoring_hint");
    if (game.estimate()) return goWord("estimate") + kGoDot + goLeadText(this, game.estimate()->lead);
    if (game.estimating()) return goWord("estimating");
    if (game.thinking()) return word("thinking") + kGoDot + moveN(game.movesPlayed() + 1);
    // Only a pass needs words; a hint at a point is marked on the board. An empty hint doesn't
    // compare equal to kGoPass.
    if (game.hint() == kGoPass) return goWord("hint_pass");
    // lastWasPass() is tested first because back() needs a history with at least one move.
    if (game.position().lastWasPass() && game.position().history().back().colour == game.aiStone())
        return goWord("ai_passed") + kGoDot + goWord("opp_passed_hint");
    // The number is that of the move about to be played, so a match without moves starts at 1.
    return word("your_move") + kGoDot + moveN(game.movesPlayed() + 1);
}

// Sends the complete state to each part at every call instead of tracking what changed. A field
// not set here falls back to its default, so new inputs must be filled at each call.
void GoAiPage::refreshGame()
{
    const LocalGoGame& game = *this->game();
    const GoPosition& position = game.position();
    const bool scoring = game.phase() == GoPhase::scoring;
    const bool countedEnd = game.phase() == GoPhase::finished && game.end() == GoEnd::counted;
    GoBoardInputs inputs;
    inputs.size = size_;
    inputs.board = position.board();
    inputs.lastMove = position.lastPoint();
    if (game.phase() == GoPhase::playing && position.koPoint() >= 0) inputs.ko = position.koPoint();
    // Left unset when it isn't the human's turn, so the board gets no colour to play.
    if (game.humanToMove()) inputs.toPlay = humanStone();
    // The board keeps these callbacks and may ask after the game is gone, hence the weak pointers
    // here and below.
    const QPointer<LocalGoGame> held(this->game());
    inputs.illegalReason = [held](int point) -> std::optional<GoIllegal> {
        if (!held) return std::nullopt;
        return held->position().illegalReason(point);
    };
    inputs.confirmMoves = settings()->confirmMoves();
    inputs.coordinates = settings()->coordinates();
    inputs.controller = controller();
    const QPointer<GoAiPage> self(this);
    inputs.onPlace = humanMove();
    inputs.onRejected = boardRejections(this, &GoAiPage::rejected);
    // Dead stones can be marked only once the estimate has finished.
    inputs.scoring = scoring && !game.estimating();
    // The marks stay on the board after an accepted count, but not after a resignation, where
    // nothing was counted.
    if (scoring || countedEnd) {
        inputs.deadMarks = std::set<int>(game.deadMarks().begin(), game.deadMarks().end());
        // The shown score: the live count while no estimate runs, the accepted one after the end.
        if (countedEnd || !game.estimating()) inputs.territory = std::make_shared<const GoCells>(game.score().owner);
    }
    inputs.onToggleDead = [self](int point) {
        // regionMode_ is read at the tap and not when the inputs are built, so the mode in force
        // at that moment applies.
        if (self && self->game() != nullptr) self->game()->toggleDead(point, self->regionMode_);
    };
    if (game.estimate()) {
        const std::vector<float>& map = game.estimate()->ownership;
        // The estimate holds floats and the board takes doubles, so the map is copied and widened.
        inputs.ownership = std::make_shared<const std::vector<double>>(map.begin(), map.end());
    }
    // A pass is no point of the board; statusText puts it into words.
    if (game.hint() && *game.hint() >= 0) inputs.hint = game.hint();
    inputs.feedback = &feedback();
    inputs.dark = gameTokens(this).isDark();
    inputs.finished = game.over();
    board_->setInputs(std::move(inputs));
    for (const int stone : {kGoBlack, kGoWhite}) {
        // The captures are indexed by the stone's value. The komi stands on White's line only,
        // since it is White who receives it.
        seatLine(stone)->set(position.captures()[std::size_t(stone)],
                             stone == kGoWhite ? std::optional<QString>(goKomiText(this, position.komi())) : std::nullopt);
    }
    status_->setText(statusText());
    status_->setActive(game.humanToMove());
    if (tip_ != nullptr && settings()->tipSeen()) tip_->setDone(true);
    // Narrow pages leave the status line out while counting; wide ones keep it.
    const bool statusHidden = scoring && !pageLayout()->isWide();
    // The layout is redone only when something has to change. The second test is true when the
    // panel's state contradicts the phase: hidden while counting, or shown otherwise. isHidden()
    // gives the widget's own flag, so the test also holds while the whole page is off screen.
    if (status_->isHidden() != statusHidden || scoring_->isHidden() == scoring) {
        status_->setHidden(statusHidden);
        scoring_->setVisible(scoring);
        actions()->setVisible(!scoring);
        pageLayout()->relayout();
    }
    if (scoring) {
        GoScoringInputs panel;
        // Without a score the panel shows its dots, so the count from before the estimate is held
        // back.
        if (!game.estimating()) panel.score = game.score();
        // Goes through the page and not straight to the game, because the page has to tell the
        // player when the count is refused.
        panel.onAccept = [self] { if (self) self->accept(); };
        panel.onResume = [self] { if (self && self->game()) self->game()->resume(); };
        panel.region = regionMode_;
        // The panel only reports the wish. The mode is kept in the page and reaches the switch
        // again through the refresh.
        panel.onRegion = [self](bool on) {
            if (!self) return;
            self->regionMode_ = on;
            self->refresh();
        };
        panel.busy = game.estimating();
        if (!game.estimating()) panel.note = goWord("dead_marked");
        scoring_->setInputs(std::move(panel));
    }
}

// Packs the conditions that makeActions depends on into four digits; "1101" means that a hint and
// an estimate can be asked for, no estimate is shown and the human is to move. canEstimate repeats
// the test in makeActions, so the two must stay alike.
QString GoAiPage::actionsState() const
{
    const LocalGoGame& game = *this->game();
    const bool canEstimate = !game.estimating() && (game.estimate() || game.phase() == GoPhase::playing);
    return QStringLiteral("%1%2%3%4").arg(canHint()).arg(canEstimate).arg(game.estimate().has_value()).arg(game.humanToMove());
}

std::vector<GameAction> GoAiPage::makeActions(bool over, GameMatchHandlers handlers)
{
    const LocalGoGame& game = *this->game();
    const QPointer<GoAiPage> self(this);
    std::vector<GameAction> actions;
    // Added before the test for the end, so undo is offered after a finished match too.
    actions.push_back({VeradGlyph::back, word("undo"), std::move(handlers.undo), false, QStringLiteral("go-undo")});
    if (over) {
        actions.push_back({VeradGlyph::refresh, word("new_game"), std::move(handlers.newGame), false, QStringLiteral("go-new-game")});
        actions.push_back({VeradGlyph::leave, word("back"), [self] { leaveGamePage(self); }, false, QStringLiteral("go-back")});
        return actions;
    }
    // An action that is unavailable stays in the list with an empty callback, so the others keep
    // their places in the bar.
    GameAction hint{VeradGlyph::help, goWord("hint"), {}, false, QStringLiteral("go-hint")};
    if (canHint()) hint.action = [self] { if (self && self->game()) (void)self->game()->requestHint(); };
    actions.push_back(std::move(hint));
    GameAction estimate{VeradGlyph::eye, goWord("estimate"), {}, false, QStringLiteral("go-estimate")};
    if (!game.estimating() && (game.estimate() || game.phase() == GoPhase::playing)) {
        estimate.action = [self] {
            if (!self || !self->game()) return;
            // Decided at the click: the same button removes a shown estimate or asks for a new
            // one.
            if (self->game()->estimate()) self->game()->clearEstimate();
            else (void)self->game()->requestEstimate();
        };
    }
    actions.push_back(std::move(estimate));
    GameAction passAction{VeradGlyph::hourglass, goWord("pass"), {}, false, QStringLiteral("go-pass")};
    // Nobody waits for the task of pass(). It runs on by itself while the question is open and
    // does its own checks afterwards.
    if (game.humanToMove()) passAction.action = [self] { if (self) (void)self->pass(); };
    actions.push_back(std::move(passAction));
    actions.push_back({VeradGlyph::flag, word("resign"), std::move(handlers.resign), true, QStringLiteral("go-resign")});
    return actions;
}

// A tap out of turn is answered only while the computer is thinking. During the count and after
// the end it stays silent, as there is no turn to wait for.
void GoAiPage::rejected(GoTapRejection rejection)
{
    if (rejection == GoTapRejection::notYourTurn && !(game()->phase() == GoPhase::playing && game()->thinking())) return;
    toast()->show(goRejectionText(this, rejection));
}

void GoAiPage::accept()
{
    if (game() == nullptr) return;
    // The phase is read after the attempt. A refusal with the count still open means that the
    // computer disagrees; in any other phase there is nothing to dispute and no notice appears.
    if (!game()->acceptScore() && game()->phase() == GoPhase::scoring)
        toast()->show(goWord("ai_disagrees"), VeradGlyph::shield, goWord("ai_disagrees_body"));
}

QCoro::Task<void> GoAiPage::pass()
{
    const QPointer<GoAiPage> self(this);
    // Settled before the question opens, because a pass that follows a pass leads to the count and
    // the player is told so in the question.
    const bool afterPass = game() != nullptr && game()->position().lastWasPass();
    auto asked = showGameConfirm(this, goWord(afterPass ? "pass_body_scoring" : "pass_body"), goWord("pass"), goWord("pass_confirm"));
    const bool confirmed = co_await std::move(asked);
    // The page or its game may have gone while the question was open, so from here on only the
    // weak pointer is used, never "this".
    if (!confirmed || !self || self->game() == nullptr) co_return;
    // Drops a stone that was previewed but not confirmed, so it doesn't linger on the board after
    // the pass.
    self->controller()->clear();
    self->game()->passHuman();
}

QString GoAiPage::resultDetail() const
{
    const LocalGoGame& game = *this->game();
    QString detail;
    // Only a counted game has points to show; after a resignation the number of moves takes their
    // place. The final score is optional and is tested before it is read.
    if (game.end() == GoEnd::counted && game.finalScore()) {
        detail = goScoreLine(this, *game.finalScore()) + kGoDot + goWinByText(this, *game.finalScore());
    } else {
        detail = goText(this, QStringLiteral("moves_n"), {GameTextArg(QStringLiteral("n"), game.movesPlayed())});
    }
    return detail + kGoDot + goSizeText(this, size_) + kGoDot + levelWord();
}

} // namespace kavo::go
