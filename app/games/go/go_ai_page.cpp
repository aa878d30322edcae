// Go against the computer: the entry, the set-up sheet and the page, and the pieces the online view shares
// with it.
#include "games/go/go_ai_page.h"

#include "games/go/go_board_painter.h"
#include "games/go/go_rules_sheet.h"
#include "games/go/go_strings.h"
#include "games/shell/board_status_line.h"
#include "games/shell/game_ai_choice.h"
#include "games/shell/game_ai_setup.h"
#include "games/shell/game_animations.h"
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

const QString kGoSizeKey = QStringLiteral("games.go.ai_size");
const QString kGoLevelKey = QStringLiteral("games.go.ai_level");
const QString kGoSideKey = QStringLiteral("games.go.ai_side");
const QString kGoHandicapKey = QStringLiteral("games.go.ai_handicap");
const QString kGoDot = QStringLiteral(" · ");
// The counting panel keeps this far from the page's sides and foot.
constexpr int kPanelInset = 8;

QString goLevelWord(const QWidget* context, int level) { return gameText(context, QStringLiteral("level_%1").arg(level)); }
// A stone on the small raised square of an avatar.
class GoAvatar final : public QWidget {
public:
    GoAvatar(int stone, QWidget* parent = nullptr) : QWidget(parent)
    {
        setFixedSize(36, 36);
        auto* icon = new GoStoneIcon(stone, 24, this);
        icon->move(6, 6);
        veradWatchScopes(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(gameTokens(this).surfaceRaised));
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
    }
};

// A little board of that many lines, the icon of a size card.
class GoGridIcon final : public QWidget {
public:
    explicit GoGridIcon(int lines, QWidget* parent = nullptr) : QWidget(parent), lines_(lines)
    {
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
    const QPointer<const QWidget> held(context);
    auto* chips = new GameLevelChips(0, goMaxHandicap(size), std::clamp(chosen, 0, goMaxHandicap(size)),
                                     [held](int n) { return goHandicapLabel(held, n); }, parent);
    chips->setObjectName(QStringLiteral("go-ai-handicap"));
    for (int n = 0; n <= goMaxHandicap(size); ++n) chips->chip(n)->setObjectName(QStringLiteral("handicap-chip-%1").arg(n));
    return chips;
}

// A scroll area as tall as its body wants for a width, so the sheet grows to its content and scrolls
// only where the window is lower.
class GoSheetScroll final : public QScrollArea {
public:
    explicit GoSheetScroll(QWidget* parent) : QScrollArea(parent), body_(new QWidget)
    {
        setObjectName(QStringLiteral("go-ai-setup-scroll"));
        VeradStyle::applyToScrollBars(this);
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The card shows through: the scroll area paints nothing of its own.
        QPalette clear = palette();
        clear.setColor(QPalette::Window, Qt::transparent);
        clear.setColor(QPalette::Base, Qt::transparent);
        setPalette(clear);
        setAutoFillBackground(false);
        viewport()->setPalette(clear);
        viewport()->setAutoFillBackground(false);
        body_->setPalette(clear);
        body_->setAutoFillBackground(false);
        column_ = new QVBoxLayout(body_);
        column_->setContentsMargins(24, 24, 24, 8);
        column_->setSpacing(10);
        setWidget(body_);
    }
    [[nodiscard]] QVBoxLayout* column() const { return column_; }
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override { return column_->totalHeightForWidth(width); }
    [[nodiscard]] QSize sizeHint() const override { return QSize(360, heightForWidth(360)); }

private:
    QWidget* body_;
    QVBoxLayout* column_ = nullptr;
};

} // namespace

QString goColourName(const QWidget* context, int stone)
{
    return goText(context, stone == kGoBlack ? QStringLiteral("black_short") : QStringLiteral("white_short"));
}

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

GoRejectionText goRejectionText(const QWidget* context, GoTapRejection rejection)
{
    switch (rejection) {
    case GoTapRejection::occupied: return {goText(context, QStringLiteral("occupied")), std::nullopt};
    case GoTapRejection::ko: return {goText(context, QStringLiteral("illegal_ko")), goText(context, QStringLiteral("illegal_ko_body"))};
    case GoTapRejection::suicide:
        return {goText(context, QStringLiteral("illegal_suicide")), goText(context, QStringLiteral("illegal_suicide_body"))};
    case GoTapRejection::notYourTurn: break;
    }
    return {goText(context, QStringLiteral("not_your_turn")), std::nullopt};
}

BoardStatusLine* goStatusLine(QWidget* context, GoBoardController* controller, int size)
{
    BoardStatusTexts texts{[size](int point) { return QString::fromStdString(goPointName(size, point)); },
                           goText(context, QStringLiteral("tap_again")), goText(context, QStringLiteral("place"))};
    auto* line = new BoardStatusLine(controller, std::move(texts));
    line->setObjectName(QStringLiteral("go-status"));
    return line;
}

GameCoachTip* goFirstTip(QWidget* context, GoSettings* settings, GameAiRecord::StoreOpener store)
{
    GameCoachTip::Look look;
    look.preference = QStringLiteral("games.go.tip_seen");
    // The glyph set has no touch icon: the pointing "select" stands for it.
    look.glyph = VeradGlyph::select;
    look.gotIt = goText(context, QStringLiteral("got_it"));
    look.card = true;
    look.title = goText(context, QStringLiteral("first_tip_title"));
    const QPointer<GoSettings> held(settings);
    look.onDismiss = [held] {
        if (held) held->markTipSeen();
    };
    auto* tip = new GameCoachTip(std::move(look), goText(context, QStringLiteral("first_tip")), std::move(store));
    tip->setObjectName(QStringLiteral("go-first-tip"));
    return tip;
}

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
    set(captures, std::move(komi));
}

void GoSeatLine::set(std::optional<int> captures, std::optional<QString> komi)
{
    QString text = goColourName(this, stone_);
    if (captures) text += kGoDot + goText(this, QStringLiteral("captures_n"), {GameTextArg(QStringLiteral("n"), *captures)});
    if (komi) text += kGoDot + *komi;
    line_->setText(text);
}

QString GoSeatLine::text() const { return line_->text(); }

GoScoringPanel::GoScoringPanel(QWidget* parent)
    : QWidget(parent), hint_(new GameLineText(QString(), 12, 500, gameInkSecondary, this)),
      busyDots_(new GameThinkingDots(gameTokens(this).inkSecondary, 6, 2, this)), score_(new GameLineText(QString(), 15, 700, gameInk, this)),
      winBy_(new GameLineText(QString(), 13, 700, gameAccent, this)), note_(new GameLineText(QString(), 12, 500, gameInkMuted, this)),
      region_(new GameChoiceChip(goText(this, QStringLiteral("mark_region")), this)),
      regionHint_(gameSheetText(goText(this, QStringLiteral("mark_region_hint")), 11, 500, gameInkSecondary,
                                Qt::AlignLeading | Qt::AlignVCenter, this)),
      resume_(gameSheetButton(goText(this, QStringLiteral("resume")), QStringLiteral("go-resume"), false, this)),
      accept_(gameSheetButton(goText(this, QStringLiteral("accept_score")), QStringLiteral("go-accept"), true, this))
{
    setObjectName(QStringLiteral("go-scoring-panel"));
    veradWatchScopes(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPanelInset + 14, 12, kPanelInset + 14, kPanelInset + 12);
    column->setSpacing(6);
    regionHint_->setWordWrap(true);
    regionHint_->setMaximumHeight(32);
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(new GameGlyph(VeradGlyph::games, 18, gameInk, this));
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
        if (inputs_.onRegion) inputs_.onRegion(!inputs_.region);
    });
    setInputs({});
}

void GoScoringPanel::setInputs(GoScoringInputs inputs)
{
    inputs_ = std::move(inputs);
    hint_->setText(goText(this, inputs_.mayAct ? QStringLiteral("scoring_hint") : QStringLiteral("scoring_watch")));
    const bool counting = inputs_.busy || !inputs_.score;
    busyDots_->setColor(gameTokens(this).inkSecondary);
    busyDots_->setVisible(counting);
    score_->setText(scoreText());
    winBy_->setVisible(!counting);
    if (!counting) winBy_->setText(goWinByText(this, *inputs_.score));
    note_->setVisible(inputs_.note.has_value());
    if (inputs_.note) note_->setText(*inputs_.note);
    const bool regionShown = inputs_.onRegion && inputs_.mayAct;
    region_->setVisible(regionShown);
    region_->setSelected(inputs_.region);
    region_->setEnabled(!inputs_.waiting);
    regionHint_->setVisible(regionShown && inputs_.region);
    resume_->setVisible(inputs_.mayAct);
    accept_->setVisible(inputs_.mayAct);
    resume_->setEnabled(!inputs_.waiting);
    accept_->setEnabled(!inputs_.waiting && !inputs_.busy && inputs_.onAccept);
    updateGeometry();
    update();
}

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
    shape.addRoundedRect(QRectF(rect()).adjusted(kPanelInset + 0.5, 0.5, -kPanelInset - 0.5, -kPanelInset - 0.5), 18, 18);
    painter.fillPath(shape, QColor::fromRgba(t.surfaceRaised));
    painter.setPen(QPen(QColor::fromRgba(t.line), 1));
    painter.drawPath(shape);
}

int goMaxHandicap(int size) { return size == 9 ? 5 : 9; }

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
    try {
        Preferences& preferences = store();
        const std::optional<std::int64_t> size = preferences.getInt(kGoSizeKey);
        const std::optional<std::int64_t> level = preferences.getInt(kGoLevelKey);
        const std::optional<QString> side = preferences.getString(kGoSideKey);
        const std::optional<std::int64_t> handicap = preferences.getInt(kGoHandicapKey);
        GoAiChoice read;
        if (size && (*size == 9 || *size == 13 || *size == 19)) read.size = int(*size);
        if (level) read.level = int(std::clamp<std::int64_t>(*level, 1, 6));
        if (side) read.side = *side;
        // A stored count beyond the size's range would select no chip and reach the position.
        if (handicap) read.handicap = int(std::clamp<std::int64_t>(*handicap, 0, goMaxHandicap(read.size)));
        return read;
    } catch (const std::exception&) {
        return choice;
    }
}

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
    auto* scroll = new GoSheetScroll(sheet->card);
    outer->addWidget(scroll);
    sheet->column = scroll->column();
    sheet->addTitle(goText(context, QStringLiteral("go")) + kGoDot + gameText(context, QStringLiteral("vs_ai")));
    sheet->addLabel(goText(context, QStringLiteral("board_size")));
    const int size = (initial.size == 13 || initial.size == 19) ? initial.size : 9;
    std::vector<GameSideTiles::Tile> cards;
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
    auto handicaps = std::make_shared<QPointer<GameLevelChips>>();
    const auto showHandicap = [komi, handicapHint](int n) {
        komi->setText(goKomiText(komi, goHandicapKomi(n)));
        handicapHint->setVisible(n > 0);
    };
    const auto makeHandicaps = [chipsHolder, chipsColumn, handicaps, showHandicap](int forSize, int chosen) {
        if (*handicaps) delete handicaps->data();
        auto* chips = goHandicapChips(chipsHolder, forSize, chosen, chipsHolder);
        chipsColumn->addWidget(chips);
        *handicaps = chips;
        QObject::connect(chips, &GameLevelChips::chosenChanged, chipsHolder, showHandicap);
        showHandicap(chips->chosen());
    };
    makeHandicaps(size, initial.handicap);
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
        sheet->dismiss(QVariant(QVariantList{sizes->chosen().toInt(), levels->chosen(), *handicaps ? (*handicaps)->chosen() : 0,
                                             sides->chosen()}));
    });
    return sheet;
}

} // namespace

QCoro::Task<std::optional<GoAiChoice>> showGoAiSetup(QWidget* context, GoAiChoice initial, GameAiRecord::StoreOpener store)
{
    GameAiSetupSheet* sheet = makeGoAiSetup(context, initial, store);
    auto opened = VeradOverlayHost::of(context)->open(sheet);
    const VeradOverlay::Result result = co_await std::move(opened);
    if (!result || result->metaType() != QMetaType::fromType<QVariantList>()) co_return std::nullopt;
    const QVariantList values = result->toList();
    GoAiChoice chosen;
    chosen.size = values.value(0).toInt();
    chosen.level = values.value(1).toInt();
    chosen.handicap = values.value(2).toInt();
    chosen.side = values.value(3).toString();
    co_return chosen;
}

QCoro::Task<void> openGoAi(QWidget* context, GoAiServices services)
{
    const QPointer<QWidget> caller(context);
    const GoAiChoice stored = readGoAiChoice(services.store);
    auto sheet = showGoAiSetup(context, stored, services.store);
    const std::optional<GoAiChoice> chosen = co_await std::move(sheet);
    if (!chosen || !caller) co_return;
    storeGoAiChoice(services.store, *chosen);
    int human = kGoBlack;
    if (chosen->side == QLatin1String("white")) human = kGoWhite;
    else if (chosen->side == QLatin1String("random")) human = gameAiCoinFlip(services.coin) ? kGoBlack : kGoWhite;
    VeradNavigator* navigator = VeradNavigator::of(caller);
    if (navigator == nullptr) co_return;
    auto* page = new GoAiPage(chosen->size, chosen->level, human, chosen->handicap, services);
    auto pushed = navigator->pushPage(gameTextScale(page), QStringLiteral("go-ai"));
    (void)co_await std::move(pushed);
}

GoAiPage::GoAiPage(int size, int level, int humanStone, int handicap, GoAiServices services, QWidget* parent)
    : QWidget(parent), size_((size == 13 || size == 19) ? size : 9), level_(std::clamp(level, 1, 6)),
      human_(humanStone == kGoWhite ? kGoWhite : kGoBlack), handicap_(std::clamp(handicap, 0, goMaxHandicap(size_))),
      services_(std::move(services)), clock_(services_.clock != nullptr ? services_.clock : &systemClock()),
      feedback_(services_.feedback != nullptr ? services_.feedback
                                              : new GameFeedback(*clock_, std::make_shared<MethodChannelGameSoundPlayer>(), this)),
      controller_(new GoBoardController(this)), toast_(new GoToastController(*clock_, this)),
      settings_(new GoSettings(services_.store, this)), resultTimer_(*clock_)
{
    setObjectName(QStringLiteral("go-ai-page"));
    veradWatchScopes(this, [this] {
        if (game_ != nullptr) refresh();
    });
    layout_ = new GameBoardPageLayout(GameBoardPageShape{1.15, 0.4, 400, 12, 8, 12, 156, 220, 1, false}, this);
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(layout_);
    const QPointer<GoAiPage> self(this);
    QString subtitle = word("vs_ai") + kGoDot + goSizeText(this, size_);
    if (handicap_ > 0) subtitle += kGoDot + goHandicapLabel(this, handicap_);
    topBar_ = new GameTopBar(goWord("go"), subtitle, [self] { if (self) (void)showGoRules(self); },
                             [self] { if (self) (void)showGoSettings(self, *self->feedback_, *self->settings_); });
    layout_->setTopBar(topBar_);
    board_ = new GoBoardView(GoBoardInputs{});
    board_->setObjectName(QStringLiteral("go-board"));
    layout_->setBoard(board_);
    setFocusProxy(board_);
    toastView_ = new BoardToast(toast_, board_);
    connect(toast_, &BoardToastController::changed, this, [this] {
        toastView_->move((board_->width() - toastView_->width()) / 2, 10);
        toastView_->raise();
    });
    for (const int stone : {kGoBlack, kGoWhite}) {
        const bool human = stone == human_;
        QString name = word(human ? "you" : "computer");
        if (!human) {
            name += kGoDot + gameText(this, QStringLiteral("level_n"), {GameTextArg(QStringLiteral("n"), level_)}) + kGoDot +
                    goLevelWord(this, level_);
        }
        auto* bar = new GamePlayerBar(name, new GoAvatar(stone));
        bar->setObjectName(human ? QStringLiteral("go-bar-you") : QStringLiteral("go-bar-computer"));
        auto* seat = new GoSeatLine(stone, 0, std::nullopt);
        seat->setObjectName(human ? QStringLiteral("go-seat-you") : QStringLiteral("go-seat-computer"));
        bar->setBelow(seat);
        bars_[stone == kGoWhite ? 1 : 0] = bar;
        seats_[stone == kGoWhite ? 1 : 0] = seat;
    }
    layout_->setPlayers(bar(3 - human_), bar(human_));
    status_ = goStatusLine(this, controller_, size_);
    layout_->setStrip(status_);
    auto* bottom = new QWidget;
    auto* bottomColumn = new QVBoxLayout(bottom);
    bottomColumn->setContentsMargins(0, 0, 0, 0);
    actions_ = new GameActionBar({});
    scoring_ = new GoScoringPanel;
    scoring_->hide();
    bottomColumn->addWidget(actions_);
    bottomColumn->addWidget(scoring_);
    layout_->setActions(bottom);
    connect(settings_, &GameSwitchSettings::changed, this, &GoAiPage::changed);
    (void)feedback_->load();
    settings_->load();
    if (!settings_->tipSeen()) {
        tip_ = goFirstTip(this, settings_, services_.store);
        layout_->setTip(tip_);
    }
    newGame();
}

GoAiPage::~GoAiPage()
{
    if (game_ != nullptr) game_->dispose();
}

QString GoAiPage::word(const char* key) const { return gameText(this, QString::fromLatin1(key)); }
QString GoAiPage::goWord(const char* key) const { return goText(this, QString::fromLatin1(key)); }
int GoAiPage::movesPlayed() const { return int(game_->position().history().size()); }

void GoAiPage::newGame()
{
    LocalGoOptions options;
    options.feedback = feedback_;
    options.size = size_;
    options.level = level_;
    options.human = human_;
    options.handicap = handicap_;
    options.aiMove = services_.aiMove;
    options.estimate = services_.estimate;
    options.clock = clock_;
    options.store = services_.store;
    game_ = new LocalGoGame(std::move(options), this);
    connect(game_, &LocalGoGame::changed, this, &GoAiPage::changed);
    resultShown_ = false;
    resultTimer_.stop();
    lastPassNoticeMoves_ = -1;
    wasScoring_ = false;
    controller_->clear();
    actionsShown_.clear();
    refresh();
    const QPointer<LocalGoGame> started(game_);
    VeradFrames::afterNextFrame(this, [started] {
        if (started && !started->disposed()) started->start();
    });
}

void GoAiPage::restart()
{
    if (game_ != nullptr) {
        game_->dispose();
        game_->deleteLater();
        game_ = nullptr;
    }
    newGame();
}

void GoAiPage::changed()
{
    if (game_ == nullptr) return;
    refresh();
    const bool scoring = game_->phase() == GoPhase::scoring;
    if (scoring && !wasScoring_) {
        toast_->hide();
        // The pass that opened the count needs no notice, neither now nor once the count is accepted.
        lastPassNoticeMoves_ = movesPlayed();
    }
    if (!scoring && wasScoring_ && game_->phase() == GoPhase::playing) lastPassNoticeMoves_ = -1;
    wasScoring_ = scoring;
    const std::optional<int> passer = game_->lastPasser();
    if (passer && *passer != human_ && !scoring && movesPlayed() != lastPassNoticeMoves_) {
        lastPassNoticeMoves_ = movesPlayed();
        const bool playing = game_->phase() == GoPhase::playing;
        toast_->show(goWord("ai_passed"), VeradGlyph::block, playing ? std::optional<QString>(goWord("opp_passed_hint")) : std::nullopt,
                     kGoNoticeAmber);
    }
    if (game_->phase() == GoPhase::finished && !resultShown_) {
        resultShown_ = true;
        const QPointer<GoAiPage> self(this);
        resultTimer_.start(kResultDelay, [self] {
            if (self) self->showResult();
        });
    }
}

QString GoAiPage::reason() const
{
    switch (game_->end()) {
    case GoEnd::counted: return goWord("reason_score");
    case GoEnd::resigned: return word("reason_resign");
    case GoEnd::aiResigned: return goWord("ai_resigned");
    case GoEnd::none: break;
    }
    return {};
}

QString GoAiPage::statusText() const
{
    const LocalGoGame& game = *game_;
    const auto moveN = [this](int n) { return goText(this, QStringLiteral("move_n"), {GameTextArg(QStringLiteral("n"), n)}); };
    if (game.phase() == GoPhase::finished) {
        const QString verdict = word(game.winner() == human_ ? "you_won" : "you_lost");
        if (game.end() == GoEnd::counted && game.finalScore()) return verdict + kGoDot + goWinByText(this, *game.finalScore());
        return verdict + kGoDot + reason();
    }
    if (game.phase() == GoPhase::scoring) return goWord("scoring_hint");
    if (game.estimate()) return goWord("estimate") + kGoDot + goLeadText(this, game.estimate()->lead);
    if (game.estimating()) return goWord("estimating");
    if (game.thinking()) return word("thinking") + kGoDot + moveN(movesPlayed() + 1);
    if (game.hint() == kGoPass) return goWord("hint_pass");
    if (game.position().lastWasPass() && game.position().history().back().colour == game.aiStone())
        return goWord("ai_passed") + kGoDot + goWord("opp_passed_hint");
    return word("your_move") + kGoDot + moveN(movesPlayed() + 1);
}

void GoAiPage::refresh()
{
    const LocalGoGame& game = *game_;
    const GoPosition& position = game.position();
    const bool scoring = game.phase() == GoPhase::scoring;
    const bool countedEnd = game.phase() == GoPhase::finished && game.end() == GoEnd::counted;
    GoBoardInputs inputs;
    inputs.size = size_;
    inputs.board = position.board();
    inputs.lastMove = position.lastPoint();
    if (game.phase() == GoPhase::playing && position.koPoint() >= 0) inputs.ko = position.koPoint();
    if (game.humanToMove()) inputs.toPlay = human_;
    const QPointer<LocalGoGame> held(game_);
    inputs.illegalReason = [held](int point) -> std::optional<GoIllegal> {
        if (!held) return std::nullopt;
        return held->position().illegalReason(point);
    };
    inputs.confirmMoves = settings_->confirmMoves();
    inputs.coordinates = settings_->coordinates();
    inputs.controller = controller_;
    const QPointer<GoAiPage> self(this);
    inputs.onPlace = [self](int point) {
        if (!self || self->game_ == nullptr) return;
        if (!self->game_->playHuman(point)) self->feedback_->play(GameCue::illegal);
    };
    inputs.onRejected = [self](int, GoTapRejection rejection) {
        if (self) self->rejected(rejection);
    };
    inputs.scoring = scoring && !game.estimating();
    if (scoring || countedEnd) {
        inputs.deadMarks = std::set<int>(game.deadMarks().begin(), game.deadMarks().end());
        // The shown score: the live count while no estimate runs, the accepted one after the end.
        if (countedEnd || !game.estimating()) inputs.territory = std::make_shared<const GoCells>(game.score().owner);
    }
    inputs.onToggleDead = [self](int point) {
        if (self && self->game_ != nullptr) self->game_->toggleDead(point, self->regionMode_);
    };
    if (game.estimate()) {
        const std::vector<float>& map = game.estimate()->ownership;
        inputs.ownership = std::make_shared<const std::vector<double>>(map.begin(), map.end());
    }
    if (game.hint() && *game.hint() >= 0) inputs.hint = game.hint();
    inputs.feedback = feedback_;
    inputs.dark = gameTokens(this).isDark();
    board_->setInputs(std::move(inputs));
    const bool running = game.phase() == GoPhase::playing;
    for (const int stone : {kGoBlack, kGoWhite}) {
        bar(stone)->setActive(running && position.toMove() == stone);
        bar(stone)->setThinking(stone != human_ && game.thinking());
        seatLine(stone)->set(position.captures()[std::size_t(stone)],
                             stone == kGoWhite ? std::optional<QString>(goKomiText(this, position.komi())) : std::nullopt);
    }
    status_->setText(statusText());
    status_->setActive(game.humanToMove());
    if (tip_ != nullptr && settings_->tipSeen()) tip_->setDone(true);
    // Narrow pages leave the status line out while counting; wide ones keep it.
    const bool statusHidden = scoring && !layout_->isWide();
    if (status_->isHidden() != statusHidden || scoring_->isHidden() == scoring) {
        status_->setHidden(statusHidden);
        scoring_->setVisible(scoring);
        actions_->setVisible(!scoring);
        layout_->relayout();
    }
    if (scoring) {
        GoScoringInputs panel;
        if (!game.estimating()) panel.score = game.score();
        panel.onAccept = [self] { if (self) self->accept(); };
        panel.onResume = [self] { if (self && self->game_) self->game_->resume(); };
        panel.region = regionMode_;
        panel.onRegion = [self](bool on) {
            if (!self) return;
            self->regionMode_ = on;
            self->refresh();
        };
        panel.busy = game.estimating();
        if (!game.estimating()) panel.note = goWord("dead_marked");
        scoring_->setInputs(std::move(panel));
    }
    refreshActions();
}

void GoAiPage::refreshActions()
{
    const LocalGoGame& game = *game_;
    const bool canUndo = game.canUndo();
    const bool canHint = game.humanToMove() && !game.hinting();
    const bool canEstimate = !game.estimating() && (game.estimate() || game.phase() == GoPhase::playing);
    const bool shownEstimate = game.estimate().has_value();
    const bool canPass = game.humanToMove();
    const bool over = game.phase() == GoPhase::finished;
    // Rebuilt only when something on it changes, so a focused button keeps the focus.
    const QString shown = QStringLiteral("%1%2%3%4%5%6").arg(canUndo).arg(canHint).arg(canEstimate).arg(shownEstimate).arg(canPass).arg(over);
    if (shown == actionsShown_) return;
    actionsShown_ = shown;
    const QPointer<GoAiPage> self(this);
    std::vector<GameAction> actions;
    GameAction undo{VeradGlyph::back, word("undo"), {}, false, QStringLiteral("go-undo")};
    if (canUndo) undo.action = [self] { if (self && self->game_) self->game_->undo(); };
    actions.push_back(std::move(undo));
    if (over) {
        actions.push_back({VeradGlyph::refresh, word("new_game"), [self] { if (self) self->restart(); }, false, QStringLiteral("go-new-game")});
        actions.push_back({VeradGlyph::leave, word("back"), [self] { leaveGamePage(self); }, false, QStringLiteral("go-back")});
        actions_->setActions(std::move(actions));
        return;
    }
    GameAction hint{VeradGlyph::help, goWord("hint"), {}, false, QStringLiteral("go-hint")};
    if (canHint) hint.action = [self] { if (self && self->game_) (void)self->game_->requestHint(); };
    actions.push_back(std::move(hint));
    GameAction estimate{VeradGlyph::eye, goWord("estimate"), {}, false, QStringLiteral("go-estimate")};
    if (canEstimate) {
        estimate.action = [self] {
            if (!self || !self->game_) return;
            if (self->game_->estimate()) self->game_->clearEstimate();
            else (void)self->game_->requestEstimate();
        };
    }
    actions.push_back(std::move(estimate));
    GameAction passAction{VeradGlyph::hourglass, goWord("pass"), {}, false, QStringLiteral("go-pass")};
    if (canPass) passAction.action = [self] { if (self) (void)self->pass(); };
    actions.push_back(std::move(passAction));
    actions.push_back({VeradGlyph::flag, word("resign"), [self] { if (self) (void)self->resign(); }, true, QStringLiteral("go-resign")});
    actions_->setActions(std::move(actions));
}

void GoAiPage::rejected(GoTapRejection rejection)
{
    if (rejection == GoTapRejection::notYourTurn && !(game_->phase() == GoPhase::playing && game_->thinking())) return;
    const GoRejectionText text = goRejectionText(this, rejection);
    const bool blocked = rejection == GoTapRejection::ko || rejection == GoTapRejection::suicide;
    toast_->show(text.title, blocked ? VeradGlyph::block : VeradGlyph::info, text.body);
}

void GoAiPage::accept()
{
    if (game_ == nullptr) return;
    if (!game_->acceptScore() && game_->phase() == GoPhase::scoring)
        toast_->show(goWord("ai_disagrees"), VeradGlyph::shield, goWord("ai_disagrees_body"));
}

QCoro::Task<void> GoAiPage::pass()
{
    const QPointer<GoAiPage> self(this);
    const bool afterPass = game_ != nullptr && game_->position().lastWasPass();
    auto asked = showGameConfirm(this, goWord(afterPass ? "pass_body_scoring" : "pass_body"), goWord("pass"), goWord("pass_confirm"));
    const bool confirmed = co_await std::move(asked);
    if (!confirmed || !self || self->game_ == nullptr) co_return;
    self->controller_->clear();
    self->game_->passHuman();
}

void GoAiPage::showResult()
{
    if (game_ == nullptr || game_->phase() != GoPhase::finished) return;
    const bool won = game_->winner() == human_;
    feedback_->play(won ? GameCue::win : GameCue::lose);
    QString detail;
    if (game_->end() == GoEnd::counted && game_->finalScore()) {
        detail = goScoreLine(this, *game_->finalScore()) + kGoDot + goWinByText(this, *game_->finalScore());
    } else {
        detail = goText(this, QStringLiteral("moves_n"), {GameTextArg(QStringLiteral("n"), movesPlayed())});
    }
    detail += kGoDot + goSizeText(this, size_) + kGoDot + goLevelWord(this, level_);
    const QPointer<GoAiPage> self(this);
    (void)showGameResult(
        this, detail, won ? GameResultKind::win : GameResultKind::lose, [self] { if (self) self->restart(); },
        [self] { leaveGamePage(self); }, word("rematch"), reason(), word("back"));
}

QCoro::Task<void> GoAiPage::resign()
{
    const QPointer<GoAiPage> self(this);
    auto asked = confirmGameResign(this);
    const bool confirmed = co_await std::move(asked);
    if (!confirmed || !self || self->game_ == nullptr) co_return;
    self->game_->resign();
}

} // namespace kavo::go
