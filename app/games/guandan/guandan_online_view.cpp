// The online guandan screen over its state.
#include "games/guandan/guandan_online_view.h"

#include "games/cards/card_kit.h"
#include "games/cards/cards_view_content.h"
#include "games/guandan/gd_cards.h"
#include "games/guandan/gd_fx_layer.h"
#include "games/guandan/gd_hand_view.h"
#include "games/guandan/gd_online_pieces.h"
#include "games/guandan/gd_strings.h"
#include "games/guandan/gd_table.h"
#include "games/guandan/guandan_cards.h"
#include "games/guandan/guandan_readings.h"
#include "games/guandan/guandan_tribute.h"
#include "games/shell/game_bars.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_online_view_maker.h"
#include "games/shell/game_registries.h"
#include "games/shell/game_sheets.h"
#include "games/shell/game_texts.h"
#include "verad/gem_icon.h"
#include "verad/verad_icon_font.h"
#include "verad/verad_tokens.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace kavo::guandan {
namespace {

// Colours are ARGB with alpha in the top byte: 0xE6 is 230 of 255, so the toast plate is about 90%
// opaque, and 0xB3 is 179, about 70%. kGdPanelGold is fully opaque here and gets its 0.55 opacity
// through gdOpacity where the tribute panel is made.
constexpr QRgb kGdToastFill = 0xE6151A22;
constexpr QRgb kGdWine = 0xB32A0E14;
constexpr QRgb kGdPanelGold = 0xFFE9B949;

// Replaces the alpha byte and keeps the RGB bits, so an alpha already in the colour is dropped and
// not multiplied. The opacity must lie in 0 to 1: 0.55 gives lround(140.25) = 140, or 0x8C, while
// a value above 1 would overflow the eight alpha bits.
QRgb gdOpacity(QRgb colour, double opacity) { return (colour & 0x00FFFFFF) | (QRgb(std::lround(255 * opacity)) << 24); }

bool gdIn(const std::vector<int>& list, int value) { return std::ranges::find(list, value) != list.end(); }

// A column of children, each at its own width, centred.
QWidget* gdColumn(const std::vector<QWidget*>& children, int spacing, QWidget* parent, Qt::Alignment alignment = Qt::AlignHCenter)
{
    auto* box = new QWidget(parent);
    box->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    for (QWidget* child : children) {
        // Null entries are skipped so that a caller can pass an optional piece inline, as
        // mySeatChip() does with a card count that may be absent.
        if (!child) continue;
        child->setParent(box);
        column->addWidget(child, 0, alignment);
    }
    // The box takes its final size here, so a caller can measure or place it before it is ever
    // shown.
    box->adjustSize();
    return box;
}

// Children on one line, centred, wrapping onto further lines when wider than the width.
QWidget* gdWrap(const std::vector<QWidget*>& children, int spacing, int runSpacing, int width, QWidget* parent)
{
    // Lines are filled greedily from the children's size hints, and every line gets a stretch at
    // both ends, which centres it. With width 200, spacing 6 and three chips of 90, the first two
    // use 90 + 6 + 90 = 186; the third would need 282 and starts a second line. Unlike gdColumn,
    // this expects no null children.
    auto* box = new QWidget(parent);
    box->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(runSpacing);
    QHBoxLayout* line = nullptr;
    int used = 0;
    for (QWidget* child : children) {
        const int w = child->sizeHint().width();
        // The used > 0 test keeps a child that is wider than the whole width from opening one
        // empty line after another: it simply gets a line of its own. The line being left receives
        // its closing stretch first, and the last line gets its own after the loop.
        if (!line || (used > 0 && used + spacing + w > width)) {
            if (line) line->addStretch(1);
            line = new QHBoxLayout;
            line->setSpacing(spacing);
            line->addStretch(1);
            column->addLayout(line);
            used = 0;
        }
        child->setParent(box);
        line->addWidget(child);
        used += (used > 0 ? spacing : 0) + w;
    }
    if (line) line->addStretch(1);
    box->adjustSize();
    return box;
}

} // namespace

// The state is built from services_ and keeps the address of services_.clock, so the class must
// declare services_ before state_, and the clock has to stay in place for as long as the state
// lives. After that the screen is driven by change: when the state reports one, rebuild() makes
// the whole page anew from it.
GuandanOnlineView::GuandanOnlineView(const GameOnlineContract& contract, GdOnlineServices services, QWidget* parent)
    : GameOnlineView(parent), services_(std::move(services)),
      state_(new GuandanOnlineViewState(contract, GdOnlineHooks{services_.feedback, &services_.clock, services_.store}, this))
{
    cards::rebuildOnChange(*this, QStringLiteral("gd-online"), state_, [this] { rebuild(); });
}

GuandanOnlineView::~GuandanOnlineView()
{
    // The state goes first: its timers and sheet must not reach a half-gone screen.
    delete state_;
    // rebuild() returns at once on a null state, so a rebuild that still arrives during
    // destruction does nothing.
    state_ = nullptr;
}

void GuandanOnlineView::setContract(const GameOnlineContract& contract) { state_->setContract(contract); }

// Looks up a button of the current build by the key given to button(), and returns null for a key
// that this build did not make. The map is emptied on each rebuild, so the pointer should not be
// kept across a state change.
QWidget* GuandanOnlineView::keyed(const QString& key) const
{
    const auto found = buttons_.find(key);
    return found != buttons_.end() ? found->second.data() : nullptr;
}

// Judged by the shorter side, so turning a phone does not make it wide: 844 by 390 gives 390 and
// stays narrow, while 1024 by 768 gives 768 and counts as wide. The avatar sizes depend on this.
bool GuandanOnlineView::wide() const { return std::min(width(), height()) >= 600; }

// Without a page the request carries no rule, as from the top bar; the level bar asks for
// "upgrade". The level bar offers its tap whether or not a rules sheet is registered, so the two
// early returns are needed here even though build() already hides the top bar's rules action.
void GuandanOnlineView::openRules(const std::optional<QString>& page)
{
    if (!services_.rules) return;
    const GameRulesSheet* sheet = services_.rules->find(QStringLiteral("guandan"));
    if (!sheet) return;
    GameRulesRequest request;
    request.game.gameId = QStringLiteral("guandan");
    request.game.piece = QStringLiteral("guandan");
    request.rule = page;
    // The sheet runs as a coroutine whose result nobody waits for; the cast only marks the dropped
    // task as intended.
    QCoro::Task<void> opening = (*sheet)(this, request);
    static_cast<void>(opening);
}

// Replaces the whole page and carries the keyboard focus over. What had the focus must be noted
// before the old content is retired, because the lookup afterwards works by object name or by the
// hand flag and never through the old widget.
void GuandanOnlineView::rebuild()
{
    if (!state_) return;
    const QWidget* focused = focusWidget();
    const QString focusedKey = focused && focused != this ? focused->objectName() : QString();
    const bool handFocused = focused && hand_ && focused == hand_;
    // hand_ and buttons_ describe the old page and must be emptied before build() fills them
    // again. hand_ stays null until the table asks for its hand, and focusHand_ tells hand() to
    // take the focus if that request comes later than this function.
    hand_ = nullptr;
    focusHand_ = handFocused;
    buttons_.clear();
    cards::retireContent(*this, content_);
    content_ = build();
    layout()->addWidget(content_);
    // Shown and laid out now: a page the layout shows on a queued event would first be painted at sizes not
    // yet its own (the table squeezed under an empty page on every change).
    content_->show();
    // Activating both layouts here makes the new page get its real geometry within this call,
    // which also gives the table the chance to build its hand before the focus is restored just
    // below.
    layout()->activate();
    if (content_->layout()) content_->layout()->activate();
    // The hand is tested first. If the table has already built it, the flag is cleared and the
    // focus set now that the page is shown; if not, the flag stays up for hand() to use. Buttons
    // regain focus only when enabled, so a button that lost its action is not focused again.
    if (handFocused && hand_) {
        focusHand_ = false;
        hand_->setFocus();
    } else if (const auto again = buttons_.find(focusedKey); again != buttons_.end() && again->second && again->second->isEnabled()) {
        // The focused button keeps the focus across the rebuild (its successor has the same key).
        again->second->setFocus();
    }
}

// Builds the page from top to bottom: bar, tip, then the table, which takes all remaining height.
// It only reads the state, but it does renew shown_, columns_, order_ and generation_, which the
// hand, the tools and the table's callbacks rely on.
QWidget* GuandanOnlineView::build()
{
    const VeradTokens& tokens = gameTokens(this);
    const GdView& v = state_->view();
    auto* page = new QWidget(this);
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(tokens.canvas));
    page->setPalette(palette);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* top = new QWidget(page);
    auto* topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(0, 0, 8, 0);
    // The button callbacks hold a guarded pointer and reach the state through it at the time of
    // the click, so a click that arrives after the view is gone does nothing.
    QPointer<GuandanOnlineView> self(this);
    const bool rules = services_.rules && services_.rules->find(QStringLiteral("guandan"));
    // An empty function in the rules position tells the bar that there is no rules sheet to open.
    auto* bar = new GameTopBar(state_->contract().title, subtitle(),
                               rules ? std::function<void()>([self] { if (self) self->openRules(std::nullopt); }) : std::function<void()>(),
                               [self] { if (self && self->services_.feedback) (void)showGameSettings(self, *self->services_.feedback); }, top);
    topRow->addWidget(bar, 1);
    if (v.v2()) {
        const bool on = state_->showTracker();
        auto* tracker = new GameIconButton(VeradGlyph::tasks, state_->text(QStringLiteral("tracker_short")),
                                           on ? GameIconButton::Role([](const VeradTokens& t) { return t.accent; })
                                              : GameIconButton::Role([](const VeradTokens& t) { return t.inkSecondary; }),
                                           [self] { if (self) self->state_->toggleTracker(); }, top);
        tracker->setObjectName(QStringLiteral("gd-tracker"));
        topRow->addWidget(tracker);
    }
    // Offered only to a seated player whose seat is not yet trusted, and only while the hand runs.
    // Once the seat is trusted, banner() shows the button that takes it back, so the two never
    // appear together.
    if (v.v2() && !v.handOver() && !state_->spectator() && !v.trusted[std::size_t(state_->me())]) {
        auto* trust = gameAutoPlayButton( state_->text(QStringLiteral("trust")),
                                         [](const VeradTokens& t) { return t.inkSecondary; }, [self] { if (self) self->state_->trust(true); }, top);
        trust->setObjectName(QStringLiteral("gd-trust"));
        trust->setEnabled(!state_->busy());
        topRow->addWidget(trust);
    }
    column->addWidget(top);
    if (!state_->spectator() && services_.store)
        column->addWidget(new GameCoachTip(QStringLiteral("guandan"), state_->text(QStringLiteral("tip")), services_.store, page));

    // The hand as shown: without the cards sent, in columns with the groups, the give state.
    shown_ = state_->shownHand();
    columns_ = gdHandColumns(shown_, v.level, state_->cardGroups());
    order_.clear();
    for (const std::vector<int>& one : columns_) order_.insert(order_.end(), one.begin(), one.end());

    GdTableInputs inputs;
    inputs.dark = tokens.isDark();
    // A spectator has no cards to show, so zeros stand in and only their number matters for the
    // layout. A count of 14 for seat 0 gives 14 places; a hidden count, or a hand that is over,
    // gives 10 so that the area still has a size.
    if (state_->spectator()) {
        const std::optional<int> count = v.handOver() ? std::nullopt : v.cardCounts[0];
        inputs.hand = {std::vector<int>(std::size_t(count.value_or(10)), 0)};
        inputs.mode = GdHandMode::rows;
    } else {
        inputs.mode = state_->handMode();
        if (inputs.mode == GdHandMode::columns) inputs.hand = columns_;
        else inputs.hand = {order_};
    }
    // The pieces are made without a parent and passed on through the inputs; the table is created
    // last, once all of them exist.
    inputs.levelBar = levelBar(nullptr);
    inputs.left = seat(GdSpot::left, nullptr);
    inputs.right = seat(GdSpot::right, nullptr);
    inputs.partner = seat(GdSpot::partner, nullptr);
    inputs.mySeat = mySeatChip(nullptr);
    inputs.actions = actions(nullptr);
    // A table being taken down after a rebuild may still lay itself out once: it gets empty pieces.
    const int generation = ++generation_;
    const auto stale = [](QWidget* parent) {
        auto* empty = new QWidget(parent);
        empty->setFixedSize(0, 0);
        return empty;
    };
    // The slots and the hand are made on demand, since they need the areas the table works out.
    // Each callback remembers the generation it was made for: a table built as 5 finds the counter
    // at 6 after the next build and gets an empty piece. Otherwise the old table would overwrite
    // hand_, shownKeys_ and dealtSerial_, and the new page would lose its entrances or its deal.
    inputs.slot = [this, generation, stale](GdSpot spot, const cards::DdzTrickArea& area, QWidget* parent) {
        return generation == generation_ ? slot(spot, area, parent) : stale(parent);
    };
    inputs.handBuilder = [this, generation, stale](const GdHandLayout& layout, QWidget* parent) {
        return generation == generation_ ? hand(layout, parent) : stale(parent);
    };
    inputs.center = center(nullptr);
    inputs.middle = middle(nullptr);
    if (state_->toast()) {
        // A long toast ("Tribute resisted: … hold both big jokers") wraps whole words on a phone.
        auto* line = new GameLineText(*state_->toast(), 14, 700, [](const VeradTokens&) { return QRgb(0xFFFFFFFF); });
        line->setAlignment(Qt::AlignCenter);
        line->setMaxLines(3);
        line->setLinesAsNeeded(true);
        auto* toast = gdPlate(kGdToastFill, 16, QMargins(16, 10, 16, 10), {line}, nullptr);
        toast->setObjectName(QStringLiteral("gd-toast"));
        toast->setAccessibleName(*state_->toast());
        inputs.toast = toast;
    }
    inputs.banner = banner(nullptr);
    // The tracker is switched on in the top bar but appears only while cards are being played or
    // tribute is under way, so the setting can stay on through a result without covering it.
    if (state_->showTracker() && v.v2() && (v.playing() || v.tributing()))
        inputs.tracker = new GdTracker(v.unseenByPower(), v.level, state_->text(QStringLiteral("tracker")));
    inputs.tools = tools(nullptr);
    inputs.flights = state_->flights();
    inputs.level = v.level;
    inputs.fx = new GdFxLayer(state_->fx());
    inputs.shake = state_->fx()->shake();
    auto* table = new GdTableLayout(std::move(inputs), page);
    column->addWidget(table, 1);
    table_ = table;
    return page;
}

// Teams are 0 and 1, so 1 - ours is always the other side, and every pair of values is turned to
// put the viewer's team first. levelOurs is left untouched when no team owns the current level.
// The hand number is added for v2 states only.
QWidget* GuandanOnlineView::levelBar(QWidget* parent)
{
    const GdView& v = state_->view();
    const int ours = state_->myTeam();
    GdLevelBarInputs inputs;
    inputs.ourLevel = v.levels[std::size_t(ours)];
    inputs.theirLevel = v.levels[std::size_t(1 - ours)];
    inputs.level = v.level;
    inputs.ourFails = v.aFails[std::size_t(ours)];
    inputs.theirFails = v.aFails[std::size_t(1 - ours)];
    if (v.levelTeam) inputs.levelOurs = *v.levelTeam == ours;
    inputs.ourLabel = teamLabel(ours);
    inputs.theirLabel = teamLabel(1 - ours);
    inputs.levelText = state_->text(QStringLiteral("level_of"), {{QStringLiteral("r"), QString::fromStdString(gdRankLabel(v.level))}});
    if (v.v2()) inputs.subText = state_->text(QStringLiteral("hand_n"), {{QStringLiteral("n"), v.handNo}});
    QPointer<GuandanOnlineView> self(this);
    inputs.onTap = [self] { if (self) self->openRules(QStringLiteral("upgrade")); };
    auto* bar = new GdLevelBar(std::move(inputs), parent);
    bar->setObjectName(QStringLiteral("gd-level-bar"));
    return bar;
}

QString GuandanOnlineView::teamLabel(int team) const
{
    // For a spectator neither side is "ours", so a team is named after the player whose seat
    // number equals the team number. This works because a seat's team is its number modulo 2: seat
    // 0 is always in team 0 and seat 1 in team 1.
    if (state_->spectator()) return state_->text(QStringLiteral("team_of"), {{QStringLiteral("name"), state_->name(team)}});
    return state_->text(team == state_->myTeam() ? QStringLiteral("our_team") : QStringLiteral("their_team"));
}

// Forms the text key from the place, so place 2 looks up "place_2"; every place that placeOf() can
// return needs such a text. A seat without a place gets no label.
std::optional<QString> GuandanOnlineView::placeLabel(int seat) const
{
    const std::optional<int> place = state_->view().placeOf(seat);
    if (!place) return std::nullopt;
    return state_->text(QStringLiteral("place_") + QString::number(*place));
}

// A v1 state shows its note in place of hand number and level. For v2 the match number is added
// from the second round on, as "match 1" would say nothing. A finished match adds the outcome,
// worded as won or lost for a player and by team name for a spectator, who gets nothing when no
// winner is recorded.
QString GuandanOnlineView::subtitle() const
{
    const GdView& v = state_->view();
    QStringList parts;
    const QString level = state_->text(QStringLiteral("level_of"), {{QStringLiteral("r"), QString::fromStdString(gdRankLabel(v.level))}});
    if (!v.v2()) {
        parts << state_->text(QStringLiteral("v1_note"));
    } else {
        if (v.round > 1) parts << state_->text(QStringLiteral("match_n"), {{QStringLiteral("n"), v.round}});
        parts << state_->text(QStringLiteral("hand_n"), {{QStringLiteral("n"), v.handNo}}) << level;
    }
    if (state_->spectator()) parts << state_->text(QStringLiteral("spectating"));
    if (v.finished()) {
        if (state_->spectator()) {
            if (v.winnerTeam) parts << state_->text(QStringLiteral("team_wins_match"), {{QStringLiteral("team"), teamLabel(*v.winnerTeam)}});
        } else {
            parts << state_->text(v.winnerTeam == state_->myTeam() ? QStringLiteral("match_won") : QStringLiteral("match_lost"));
        }
    }
    return parts.join(QStringLiteral(" · "));
}

// Makes the panel with one row per payer during tribute and return, and null at any other time,
// which leaves the middle of the table free.
QWidget* GuandanOnlineView::middle(QWidget* parent)
{
    const GdView& v = state_->view();
    if (!v.tributing() || !v.tribute) return nullptr;
    const GdTribute& t = *v.tribute;
    const int me = state_->me();
    std::vector<QWidget*> rows;
    rows.push_back(new GdLine(state_->text(t.kind == "double" ? QStringLiteral("double_tribute") : QStringLiteral("single_tribute")), 14, 900,
                              kGdNeutralGold, nullptr, 0, Qt::AlignCenter));
    for (int payer : t.payers) {
        const auto gift = std::ranges::find_if(t.gifts, [payer](const GdGift& g) { return g.from == payer; });
        // Who receives is settled by the gift once it exists. Before that, a single receiver is
        // certain, but with two receivers the target stays empty and tributeRow() names both, such
        // as "A / B".
        std::optional<int> target;
        if (gift != t.gifts.end()) target = gift->to;
        else if (t.receivers.size() == 1) target = t.receivers.front();
        // The viewer's own gift is shown as soon as it is sent, from pendingGift(), before the
        // state's gift list contains it. The phase test matters because the same pending value
        // serves both directions: in "tribute" it is what the viewer pays, in "return" what the
        // viewer hands back.
        std::optional<int> tributeCard;
        if (gift != t.gifts.end()) tributeCard = gift->card;
        else if (!state_->spectator() && payer == me && v.phase == "tribute") tributeCard = state_->pendingGift();
        std::optional<int> returnCard;
        if (target) {
            // A return belongs to this row only if it goes from this row's receiver to this row's
            // payer. With two payers, checking just one end could put the other pair's card here.
            const auto back = std::ranges::find_if(t.returns, [&](const GdGift& g) { return g.from == *target && g.to == payer; });
            if (back != t.returns.end()) returnCard = back->card;
            else if (!state_->spectator() && *target == me && v.phase == "return") returnCard = state_->pendingGift();
        }
        // A payer's card counts as known once that payer is no longer pending, and for everybody
        // in the return phase, where the pending list is about those who give back.
        const bool known = !gdIn(t.pending, payer) || v.phase == "return";
        rows.push_back(tributeRow(payer, target, tributeCard, returnCard, known, nullptr));
    }
    auto* inner = gdColumn(rows, 8, nullptr);
    auto* panel = gdPlate(kGdWine, 16, QMargins(14, 10, 14, 12), {inner}, parent, gdOpacity(kGdPanelGold, 0.55), true);
    panel->setObjectName(QStringLiteral("gd-tribute-panel"));
    // The panel lies over the table but takes no input, so taps reach what is underneath it.
    panel->setAttribute(Qt::WA_TransparentForMouseEvents);
    return panel;
}

QWidget* GuandanOnlineView::tributeRow(int payer, std::optional<int> target, std::optional<int> tributeCard, std::optional<int> returnCard,
                                       bool known, QWidget* parent)
{
    const GdView& v = state_->view();
    const int ours = state_->myTeam();
    // Seats of the same parity are partners, so the team is the seat number modulo 2. With ours =
    // 1, seats 1 and 3 are gold, seats 0 and 2 blue.
    const auto teamColor = [ours](int seat) { return seat % 2 == ours ? kGdOurGold : kGdTheirBlue; };
    QString receiverName;
    // Seat 0's colour is just a starting value; it remains only when there is neither a target nor
    // any receiver. When several receivers are listed, the first one's team colours the joined
    // names.
    QRgb receiverColor = teamColor(0);
    if (target) {
        receiverName = state_->who(*target);
        receiverColor = teamColor(*target);
    } else if (v.tribute) {
        QStringList names;
        for (int receiver : v.tribute->receivers) names << state_->who(receiver);
        receiverName = names.join(QStringLiteral(" / "));
        if (!v.tribute->receivers.empty()) receiverColor = teamColor(v.tribute->receivers.front());
    }
    const auto arrow = [] { return new GdLine(QStringLiteral("→"), 14, 900, kGdNeutralGold); };
    std::vector<QWidget*> parts{gdNameChip(state_->who(payer), teamColor(payer), 92, nullptr), arrow(),
                                new GdGiftCard(tributeCard, known, v.level), arrow(), gdNameChip(receiverName, receiverColor, 150, nullptr)};
    // The return half of the row exists only in the return phase, so the row grows by an arrow and
    // a card slot when the phase changes. The slot is there even before a card has been chosen.
    if (v.phase == "return") {
        parts.push_back(new GdLine(QStringLiteral("↩"), 14, 900, kGdNeutralGold));
        parts.push_back(new GdGiftCard(returnCard, false, v.level));
    }
    auto* row = gdPlate(0x00000000, 0, QMargins(0, 0, 0, 0), parts, parent, std::nullopt, false, 6);
    row->setObjectName(QStringLiteral("gd-tribute-row-") + QString::number(payer));
    // "payer gives card to receiver", read out by name.
    const QString card = tributeCard ? gdCardName(*tributeCard, v.level) : QStringLiteral("?");
    row->setAccessibleName(state_->who(payer) + QLatin1Char(' ') + card + QStringLiteral(" → ") + receiverName);
    return row;
}

// Picks the sentence shown after a hand, in order of weight: a forfeit ends the match and
// overrides all else, then passing A, then the plain win or loss with its upgrade. It returns a
// text only when handResult is set, and center() depends on that.
std::optional<QString> GuandanOnlineView::centerText() const
{
    const GdView& v = state_->view();
    if (!v.handOver() || !v.handResult) return std::nullopt;
    const GdHandResult& h = *v.handResult;
    const bool forfeitEnd = v.finished() && v.reason == "forfeit";
    const QString upgrade = state_->text(QStringLiteral("upgrade_n"), {{QStringLiteral("n"), h.upgrade}});
    if (!state_->spectator()) {
        if (forfeitEnd) return state_->text(v.winnerTeam == state_->myTeam() ? QStringLiteral("match_won") : QStringLiteral("match_lost"));
        if (h.passedA) return state_->text(QStringLiteral("fx_pass_a"));
        return state_->text(h.winnerTeam == state_->myTeam() ? QStringLiteral("win_hand") : QStringLiteral("lose_hand")) + QStringLiteral(" · ") + upgrade;
    }
    if (forfeitEnd)
        return state_->text(QStringLiteral("team_wins_match"), {{QStringLiteral("team"), teamLabel(v.winnerTeam.value_or(h.winnerTeam))}});
    if (h.passedA) return state_->text(QStringLiteral("fx_pass_a"));
    return state_->text(QStringLiteral("team_wins_hand"), {{QStringLiteral("team"), teamLabel(h.winnerTeam)}}) + QStringLiteral(" · ") + upgrade;
}

QWidget* GuandanOnlineView::center(QWidget* parent)
{
    const std::optional<QString> shown = centerText();
    if (!shown) return nullptr;
    // handResult can be read directly here because centerText() has already returned nothing when
    // it is missing. Keep that condition there if its cases are changed.
    const bool ours = state_->view().handResult->winnerTeam == state_->myTeam();
    auto* pill = gdPlate(gdOpacity(ours ? kGdOurGold : kGdTheirBlue, 0.9), 16, QMargins(16, 8, 16, 8),
                             {new GdLine(*shown, 14.5, 900, 0xFF221A10, nullptr, 0, Qt::AlignCenter)}, parent, std::nullopt, true);
    pill->setObjectName(QStringLiteral("gd-center-banner"));
    pill->setAccessibleName(*shown);
    pill->setAttribute(Qt::WA_TransparentForMouseEvents);
    return pill;
}

// Builds one of the three other seats. The spot is a position on the screen, and gdSeatAt() turns
// it into the seat number as seen from the viewer, so every value below must be indexed by that
// seat and not by the spot.
QWidget* GuandanOnlineView::seat(GdSpot spot, QWidget* parent)
{
    const GdView& v = state_->view();
    const int a = gdSeatAt(spot, state_->me());
    const std::size_t s = std::size_t(a);
    GdSeatInputs inputs;
    inputs.info = state_->seatInfo(a);
    inputs.clock = state_->ticker();
    inputs.teamColor = a % 2 == state_->myTeam() ? kGdOurGold : kGdTheirBlue;
    inputs.teamName = teamLabel(a % 2);
    inputs.count = v.cardCounts[s];
    inputs.reported = v.reported[s];
    inputs.trusted = v.trusted[s];
    // A seat is lit for the turn during play, and during tribute for as long as it is pending, so
    // two seats may be lit at once in a double tribute. An empty turn equals no seat.
    inputs.active = (v.playing() && v.turn == a) || (v.tributing() && v.tribute && gdIn(v.tribute->pending, a));
    inputs.countdown = state_->countdownFor(a);
    inputs.place = v.placeOf(a);
    inputs.placeLabel = placeLabel(a);
    if (spot == GdSpot::partner) {
        inputs.tag = state_->text(QStringLiteral("partner"));
        inputs.horizontal = true;
    }
    inputs.avatarSize = wide() ? 54 : spot == GdSpot::partner ? 38 : 44;
    auto* view = new GdSeatView(std::move(inputs), parent);
    // The name keeps only what follows the first dot of the spot's text, so a text ending in
    // ".left" gives "gd-seat-left".
    view->setObjectName(QStringLiteral("gd-seat-") + QString::fromStdString(toString(spot)).section(QLatin1Char('.'), 1));
    return view;
}

QWidget* GuandanOnlineView::mySeatChip(QWidget* parent)
{
    const GdView& v = state_->view();
    const int me = state_->me();
    auto* chip = new QWidget(parent);
    chip->setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(0, 0, 0, 0);
    // The avatar's glow room beside its square stands for the names' 6-px gap.
    row->setSpacing(std::max(0, 6 - GdAvatar::kGlowBeyond));
    GdAvatarInputs avatar;
    avatar.avatar = state_->seatInfo(me).avatar;
    avatar.size = wide() ? 48 : 38;
    avatar.clock = state_->ticker();
    avatar.color = kGdOurGold;
    avatar.countdown = state_->countdownFor(me);
    avatar.active = (v.playing() && v.turn == me) || state_->giving();
    avatar.trusted = v.trusted[std::size_t(me)];
    avatar.place = v.placeOf(me);
    avatar.placeLabel = placeLabel(me);
    row->addWidget(new GdAvatar(std::move(avatar), chip));
    QString name;
    std::optional<QString> count;
    if (!state_->spectator()) {
        name = gameText(this, QStringLiteral("you"));
        // Cards already sent but not yet confirmed are still in v.hand and are subtracted here, so
        // the number agrees with the hand on screen: 27 cards with a pending play of 5 reads 22. A
        // pending gift takes off one.
        const int n = int(v.hand.size()) - int(state_->pendingPlay() ? state_->pendingPlay()->size() : 0) - (state_->pendingGift() ? 1 : 0);
        count = state_->text(QStringLiteral("cards_left"), {{QStringLiteral("n"), n}});
    } else {
        name = state_->name(0);
        if (v.cardCounts[0] && !v.handOver()) count = state_->text(QStringLiteral("cards_left"), {{QStringLiteral("n"), *v.cardCounts[0]}});
    }
    auto* names = gdColumn({new GdLine(name, 13, 800, 0xFFFFFFFF), count ? new GdLine(*count, 12, 700, 0xCCFFFFFF) : nullptr}, 2, chip, Qt::AlignLeft);
    // The names are centred vertically beside the avatar, whose widget is larger than its visible
    // square by the glow. The added bottom margin lifts the text to make up for that room.
    names->setContentsMargins(names->contentsMargins() + QMargins(0, 0, 0, GdAvatar::kGlowBeyond));
    row->addWidget(names, 0, Qt::AlignVCenter);
    chip->setObjectName(QStringLiteral("gd-my-seat"));
    chip->setAccessibleName(count ? name + QStringLiteral(", ") + *count : name);
    chip->adjustSize();
    return chip;
}

// Decides what lies in front of one seat: a sent play or pass, a thinking bubble, the seat's last
// entry, or its leftover cards after the hand. It also records what was shown in shownKeys_, so it
// must run only for the current table, which the generation check in build() sees to.
QWidget* GuandanOnlineView::slot(GdSpot spot, const cards::DdzTrickArea& area, QWidget* parent)
{
    const GdView& v = state_->view();
    const int a = gdSeatAt(spot, state_->me());
    // own and isMe differ for a spectator: the bottom spot exists for them too, but the seat there
    // is not theirs. So a spectator sees that seat's leftover cards at the end, while a player,
    // whose own hand is already on the screen, does not.
    const bool own = !state_->spectator() && a == state_->me();
    const bool isMe = spot == GdSpot::me;
    // Alignment and offset follow the seat's side of the table. Y grows downwards, so (0, 80) lies
    // below the slot for the bottom seat, (60, -6) to its right and (0, -50) above it for the
    // partner.
    QPointF alignment(0.5, 1);
    QPointF offset(0, 80);
    if (spot == GdSpot::right) alignment = {1, 0}, offset = {60, -6};
    else if (spot == GdSpot::partner) alignment = {0.5, 0}, offset = {0, -50};
    else if (spot == GdSpot::left) alignment = {0, 0}, offset = {-60, -6};
    QWidget* content = nullptr;
    QString key;
    std::optional<GdTrickEntry> entry;
    if (!v.tributing()) {
        // The viewer's own sent play or pass comes first, so it shows at once even while the state
        // still names the viewer as the one to move. A seat whose turn it is otherwise shows no
        // old entry: its slot is empty, or has the bubble when the turn is played automatically.
        if (isMe && !state_->spectator() && state_->pendingPlay()) entry = GdTrickEntry{a, *state_->pendingPlay(), state_->pendingCombo()};
        else if (isMe && !state_->spectator() && state_->passPending()) entry = GdTrickEntry{a, std::nullopt, std::nullopt};
        else if (v.playing() && v.turn == a) {
            if (state_->autoTurn(a)) {
                content = new cards::DdzBubble(state_->text(QStringLiteral("thinking_bot")), cards::DdzBubbleTone::plain,
                                               GemIconData::fromGlyph(VeradGlyph::more), alignment);
                key = QStringLiteral("think");
            }
        } else if (const GdTrickEntry* latest = v.trickOf(a)) {
            entry = *latest;
        }
        // Leftover cards replace whatever was chosen above: the earlier widget is deleted and the
        // entry reset, or the block below would act on it. A player who went out has an empty list
        // and keeps the last entry instead.
        if (v.handOver() && !own && v.revealed && !(*v.revealed)[std::size_t(a)].empty()) {
            const std::vector<int> left = gdSortHand((*v.revealed)[std::size_t(a)], v.level);
            const cards::DdzTrickArea::Fit fit = area.fit(int(left.size()), 40, 22);
            delete content;
            content = new GdPlayedCards(left, fit.cardWidth, v.level, state_->text(QStringLiteral("remaining_cards")), false, area.alignment, fit.perRow);
            QStringList ids;
            for (int card : left) ids << QString::number(card);
            key = QStringLiteral("rev") + ids.join(QLatin1Char(','));
            entry.reset();
        }
    }
    if (!content && entry) {
        if (!entry->cards) {
            content = new cards::DdzBubble(state_->text(QStringLiteral("pass")), cards::DdzBubbleTone::plain, std::nullopt, alignment);
            key = QStringLiteral("pass") + QString::number(v.trick.size());
        } else {
            content = played(*entry->cards, entry->combo, area, isMe);
            QStringList ids;
            for (int card : *entry->cards) ids << QString::number(card);
            // The key is the seat and its cards, such as "2:14,27", without the reading. A pending
            // play and its later confirmed entry therefore have equal keys when the cards come in
            // the same order, and the confirmation does not animate again.
            key = QString::number(entry->seat) + QLatin1Char(':') + ids.join(QLatin1Char(','));
        }
    }
    QString& shownKey = shownKeys_[spot];
    if (!content) {
        // Clearing the key when the slot empties lets the same cards animate again if they come
        // back later.
        shownKey.clear();
        auto* empty = new QWidget(parent);
        empty->setAttribute(Qt::WA_TranslucentBackground);
        empty->setFixedSize(0, 0);
        return empty;
    }
    if (key.startsWith(QStringLiteral("pass"))) content->setAccessibleName(state_->text(QStringLiteral("pass")));
    const QString name = QStringLiteral("gd-played-") + QString::fromStdString(toString(spot)).section(QLatin1Char('.'), 1);
    // The same entry shown again does not replay its entrance.
    if (shownKey == key) {
        content->setParent(parent);
        content->setObjectName(name);
        return content;
    }
    shownKey = key;
    auto* enter = new cards::DdzEnter(key, offset, content, parent);
    enter->setObjectName(name);
    return enter;
}

// The order of the cards depends on the reading, since one set of cards can be read as different
// combinations. With no reading the label is missing, the set is not marked as a bomb, and the
// accessible name falls back to the number of cards.
QWidget* GuandanOnlineView::played(const std::vector<int>& cards, const std::optional<GdCombo>& reading, const cards::DdzTrickArea& area, bool own)
{
    const GdView& v = state_->view();
    const std::vector<int> arranged = gdArrangePlayed(cards, reading, v.level);
    // Starting widths step down on a low area: above 140 px the bottom spot starts at 60 and the
    // others at 54, otherwise at 50 and 44. The fit then settles the width actually used and how
    // many cards go in a row. Here own means the bottom spot, for spectators as well.
    const bool tall = area.size.height() > 140;
    const double start = tall ? (own ? 60 : 54) : (own ? 50 : 44);
    const cards::DdzTrickArea::Fit fit = area.fit(int(arranged.size()), start, 26);
    const std::optional<QString> label = reading ? gdComboLabel(this, *reading) : std::nullopt;
    auto* set = new GdPlayedCards(arranged, fit.cardWidth, v.level, label, reading && reading->isBomb(), area.alignment, fit.perRow);
    set->setAccessibleName(label.value_or(QString::number(arranged.size())));
    return set;
}

// Called by the table once the hand's layout is known, not by build() itself. It shows order_ in
// the sequence build() fixed, so the layout and the cards agree only within the same build.
QWidget* GuandanOnlineView::hand(const GdHandLayout& layout, QWidget* parent)
{
    const GdView& v = state_->view();
    if (state_->spectator()) {
        const std::optional<int> count = v.handOver() ? std::nullopt : v.cardCounts[0];
        return faceDownHand(layout, count, !v.handOver() && !v.cardCounts[0], parent);
    }
    GuandanOnlineViewState* state = state_;
    GdHandInputs inputs;
    inputs.cards = order_;
    inputs.selected = state_->selection();
    inputs.layout = layout;
    inputs.level = v.level;
    // After the hand is over the cards stay visible but have no tap or swipe handlers.
    if (!v.handOver()) {
        inputs.onTap = [state](int card) { state->tapCard(card); };
        inputs.onSwipe = [state](const std::vector<int>& cards) { state->swipe(cards); };
    }
    // A flick does whatever the moment asks for, play or give, and is left unset otherwise.
    if (state_->myPlayTurn()) inputs.onFlick = [state] { state->play(); };
    else if (state_->giving()) inputs.onFlick = [state] { state->give(); };
    inputs.fresh = state_->freshCards();
    if (state_->giving()) {
        // This relies on giving() being true only when v.tribute is set. Missing options become an
        // empty set, which is not the same as leaving eligible unset: unset means no restriction
        // is passed, while an empty set names no eligible card.
        const std::vector<int> options = v.tribute->options.value_or(std::vector<int>{});
        inputs.eligible = std::set<int>(options.begin(), options.end());
        // A suggestion is made only when there is a real choice; with one eligible card it would
        // add nothing.
        if (inputs.eligible->size() > 1) inputs.suggested = gdBotGive(shown_, options, v.level, v.phase == "tribute");
    }
    inputs.label = state_->text(QStringLiteral("hand_label"), {{QStringLiteral("n"), int(order_.size())}, {QStringLiteral("s"), int(state_->selection().size())}});
    // A hand made again by a rebuild deals only for a deal it has not shown yet.
    inputs.dealSerial = state_->dealSerial() != dealtSerial_ ? state_->dealSerial() : 0;
    dealtSerial_ = state_->dealSerial();
    hand_ = new GdHandView(std::move(inputs), parent);
    hand_->setObjectName(QStringLiteral("gd-hand"));
    if (focusHand_) {
        focusHand_ = false;
        hand_->setFocus();
    }
    return hand_;
}

// Covers three cases. A hidden count gives a small stack with a note; a known count gives that
// many backs; a hand that is over comes with neither, so count.value_or(0) leaves the box empty
// but still at its full size.
QWidget* GuandanOnlineView::faceDownHand(const GdHandLayout& layout, std::optional<int> count, bool hidden, QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setAttribute(Qt::WA_TranslucentBackground);
    box->setFixedSize(layout.size.toSize());
    box->setObjectName(QStringLiteral("gd-spectator-hand"));
    if (hidden) {
        // The stack holds three backs, each 6 px further right and 2 px higher, at (0, 4), (6, 2)
        // and (12, 0). With the widest card of 46 its size is 58 by 69, just enough for the last
        // shift.
        const double w = std::min(layout.cardWidth, 46.0);
        auto* stack = new QWidget(box);
        stack->setFixedSize(int(12 + w), int(w / 0.7 + 4));
        for (int index = 0; index < 3; ++index) {
            auto* card = new GdCard(GdCardPainter{0, std::nullopt, false, true, std::nullopt, std::nullopt, font().family()}, w, stack);
            card->move(index * 6, 4 - index * 2);
        }
        auto* line = new GdLine(state_->text(QStringLiteral("cards_hidden")), 13, 700, kGdMutedLight);
        auto* row = gdPlate(0x00000000, 0, QMargins(0, 0, 0, 0), {stack, line}, box, std::nullopt, false, 10);
        row->move((box->width() - row->width()) / 2, (box->height() - row->height()) / 2);
        box->setAccessibleName(line->text());
        return box;
    }
    // The smaller of the two numbers is used so that a count larger than the laid-out places
    // cannot read past the offsets.
    const int shown = std::min<int>(count.value_or(0), int(layout.offsets.size()));
    for (int index = 0; index < shown; ++index) {
        auto* card = new GdCard(GdCardPainter{0, std::nullopt, false, true, std::nullopt, std::nullopt, font().family()}, layout.cardWidth, box);
        card->move(layout.offsets[std::size_t(index)].toPoint());
    }
    box->setAccessibleName(state_->text(QStringLiteral("hand_label"), {{QStringLiteral("n"), count.value_or(0)}, {QStringLiteral("s"), 0}}));
    return box;
}

// Shown only to a player whose seat is trusted while the hand runs. actions() returns nothing in
// that same situation, so this banner carries the only way back to playing by hand.
QWidget* GuandanOnlineView::banner(QWidget* parent)
{
    const GdView& v = state_->view();
    if (state_->spectator() || !v.trusted[std::size_t(state_->me())] || v.handOver()) return nullptr;
    QPointer<GuandanOnlineView> self(this);
    auto* take = new GdActionButton(state_->text(QStringLiteral("untrust")),
                                    state_->busy() ? std::function<void()>() : [self] { if (self) self->state_->trust(false); }, 0xFFFFFFFF, 0xFF4F46E5);
    take->setObjectName(QStringLiteral("gd-untrust"));
    // The button may not shrink below its text, so on a narrow screen the layout takes the space
    // from the sentence, which can wrap.
    take->setMinimumWidth(take->sizeHint().width());
    auto* robot = new GameGlyph(VeradGlyph::device, 20, [](const VeradTokens&) { return QRgb(0xFFFFFFFF); });
    robot->setFacePoint(kVeradRobotPoint);
    robot->setFixedSize(22, 22);
    // The sentence wraps whole onto a second line beside the button on a phone rather than being cut.
    auto* words = new GameLineText(state_->text(QStringLiteral("trusted_banner")), 13.5, 700, [](const VeradTokens&) { return QRgb(0xFFFFFFFF); });
    words->setMaxLines(2);
    auto* plate = gdPlate(0xE64F46E5, 22, QMargins(14, 4, 4, 4), {robot, words, take}, parent, std::nullopt, true);
    plate->setObjectName(QStringLiteral("gd-banner"));
    return plate;
}

// The tools need at least two cards as shown, after sent ones are taken away, because there is
// nothing to arrange with fewer.
QWidget* GuandanOnlineView::tools(QWidget* parent)
{
    const GdView& v = state_->view();
    if (v.handOver() || state_->spectator() || shown_.size() < 2) return nullptr;
    GuandanOnlineViewState* state = state_;
    // A selection made for giving a card is not a wish to group, so it does not light the pill.
    // The text turns to "unsort" only with no such selection and with groups present.
    const bool on = !state_->selection().empty() && !state_->giving();
    const QString sortText = on || state_->cardGroups().empty() ? state_->text(QStringLiteral("sort")) : state_->text(QStringLiteral("unsort"));
    auto* sort = new GdToolPill(on ? VeradGlyph::games : VeradGlyph::refresh, sortText, on, [state] { state->sort(); });
    sort->setObjectName(QStringLiteral("gd-sort"));
    const bool columns = state_->handMode() == GdHandMode::columns;
    // The pill names the layout it switches to, not the current one: in columns mode it reads
    // "layout_rows".
    auto* layout = new GdToolPill(columns ? VeradGlyph::type : VeradGlyph::card,
                                  state_->text(columns ? QStringLiteral("layout_rows") : QStringLiteral("layout_columns")), false,
                                  [state] { state->toggleMode(); });
    layout->setObjectName(QStringLiteral("gd-layout"));
    auto* column = gdColumn({sort, layout}, 5, parent, Qt::AlignRight);
    column->setObjectName(QStringLiteral("gd-tools"));
    return column;
}

// The key serves as both object name and map entry, and rebuild() depends on the two being equal:
// it takes the focused widget's object name and looks up the successor with it. An empty onPressed
// is how callers say that the button has no action now.
QWidget* GuandanOnlineView::button(const QString& text, std::function<void()> onPressed, QRgb color, QRgb ink, const QString& key)
{
    auto* made = new GdActionButton(text, std::move(onPressed), color, ink);
    if (!key.isEmpty()) {
        made->setObjectName(key);
        buttons_[key] = made;
    }
    return made;
}

QWidget* GuandanOnlineView::status(const QString& text, QWidget* parent)
{
    auto* pill = new GdStatusPill(text, parent);
    pill->setObjectName(QStringLiteral("gd-status"));
    return pill;
}

// The first matching line wins. Having nothing that beats the table comes before any remark about
// the selection, a reason why the selection fails comes before the request to choose a reading,
// and the plain lead or follow text is left for last.
std::optional<QString> GuandanOnlineView::prompt() const
{
    if (!state_->myPlayTurn()) return std::nullopt;
    const GdSelectionCheck check = state_->check();
    if (!state_->leads() && state_->view().v2() && state_->hints().empty()) return state_->text(QStringLiteral("nothing_beats"));
    if (!state_->selection().empty())
        if (const std::optional<QString> reason = state_->reasonText(check)) return reason;
    if (check.status == GdSelectionStatus::ok && check.ambiguous()) return state_->text(QStringLiteral("pick_reading"));
    return state_->text(state_->leads() ? QStringLiteral("your_lead") : QStringLiteral("your_follow"));
}

// Chooses the controls by falling through the situations in a fixed order: an unusable state, a
// lost connection, a spectator, a trusted seat, tribute, a finished hand, a finished match, and
// last the turn. Later branches assume the earlier ones were ruled out, so the order must be kept
// when a case is added.
QWidget* GuandanOnlineView::actions(QWidget* parent)
{
    const GdView& v = state_->view();
    const int me = state_->me();
    GuandanOnlineViewState* state = state_;
    QPointer<GuandanOnlineView> self(this);
    if (v.unavailable) return status(state_->text(QStringLiteral("unavailable")), parent);
    if (!state_->contract().live) return status(gameText(this, QStringLiteral("reconnecting")), parent);
    if (state_->spectator()) return spectatorActions(parent);
    if (v.trusted[std::size_t(me)] && !v.handOver()) return nullptr;
    const bool busy = state_->busy();
    // While a request is under way, actions that send something become empty functions. The
    // buttons stay in place with their keys, so the row does not jump. Showing the result and
    // leaving are not wrapped, since they must work meanwhile.
    const auto gated = [busy](std::function<void()> action) { return busy ? std::function<void()>() : std::move(action); };
    if (v.tributing()) {
        if (!v.tribute) return nullptr;
        const GdTribute& t = *v.tribute;
        if (state_->giving()) {
            const bool paying = v.phase == "tribute";
            // The partner in the exchange depends on the direction: the payer asks who receives,
            // the receiver asks who paid. A payer may not know the receiver yet, and then the text
            // without a name is used.
            const std::optional<int> target = paying ? t.receiverOf(me) : t.payerOf(me);
            const QString name = target ? state_->name(*target) : QString();
            QString promptText;
            if (paying) {
                promptText = target ? state_->text(QStringLiteral("tribute_you"), {{QStringLiteral("name"), name}}) : state_->text(QStringLiteral("tribute_you_any"));
            } else {
                const std::vector<int> options = t.options.value_or(std::vector<int>{});
                // The text for a small card is used only if every option has gdRank 2 to 10. Ranks
                // 3 and 10 pass, while a single 11 among them switches to the "any" wording.
                const bool small = std::ranges::all_of(options, [](int card) { return gdRank(card) >= 2 && gdRank(card) <= 10; });
                promptText = state_->text(small ? QStringLiteral("return_you") : QStringLiteral("return_you_any"), {{QStringLiteral("name"), name}});
            }
            // Giving needs exactly one selected card and that card among the options; otherwise
            // the button has no action.
            const bool allowed = state_->selection().size() == 1 && t.options && gdIn(*t.options, *state_->selection().begin());
            QWidget* give = button(state_->text(paying ? QStringLiteral("tribute") : QStringLiteral("return")),
                                   allowed ? gated([state] { state->give(); }) : std::function<void()>(), cards::kCardsAmber, cards::kCardsActionInk,
                                   QStringLiteral("gd-give"));
            return withClock({give}, promptText, nullptr, parent);
        }
        QStringList names;
        for (int seat : t.pending) names << (seat == me ? gameText(this, QStringLiteral("you")) : state_->name(seat));
        if (names.isEmpty()) return nullptr;
        return status(state_->text(v.phase == "tribute" ? QStringLiteral("wait_tribute") : QStringLiteral("wait_return"),
                                   {{QStringLiteral("names"), names.join(QStringLiteral("、"))}}),
                      parent);
    }
    QWidget* results = nullptr;
    if (v.handOver()) results = button(state_->text(QStringLiteral("show_result")), [state] { state->openResult(); }, cards::kCardsActionFill, cards::kCardsActionInk,
                                       QStringLiteral("gd-result"));
    if (v.result()) {
        const bool ready = v.ready[std::size_t(me)] || state_->nextPending();
        int waiting = 0;
        // The viewer's own press counts as ready before it is confirmed. With only seat 0 ready
        // and seat 1 as the viewer with next pending, seats 2 and 3 are left and the button reads
        // 2.
        for (int seat = 0; seat < 4; ++seat)
            if (!v.ready[std::size_t(seat)] && !(seat == me && state_->nextPending())) ++waiting;
        QWidget* next = button(ready ? state_->text(QStringLiteral("next_wait_n"), {{QStringLiteral("n"), waiting}}) : state_->text(QStringLiteral("next_hand")),
                               ready ? std::function<void()>() : gated([state] { state->next(); }), cards::kCardsAmber, cards::kCardsActionInk, QStringLiteral("gd-next"));
        return withClock({results, next}, std::nullopt, nullptr, parent);
    }
    if (v.finished()) {
        QWidget* second = nullptr;
        // A rematch is offered for a v2 match that was played out; after a forfeit or in v1 the
        // button leaves instead. The waiting number counts every seat that has not asked and is
        // shown only once the viewer has, so it never includes the viewer.
        if (v.v2() && v.reason != "forfeit") {
            const bool asked = v.rematch[std::size_t(me)];
            const int waiting = int(std::ranges::count(v.rematch, false));
            second = button(asked ? state_->text(QStringLiteral("rematch_wait_n"), {{QStringLiteral("n"), waiting}}) : gameText(this, QStringLiteral("rematch")),
                            asked ? std::function<void()>() : gated([state] { state->rematch(); }), cards::kCardsAmber, cards::kCardsActionInk, QStringLiteral("gd-rematch"));
        } else {
            second = button(gameText(this, QStringLiteral("back")), [self] {
                if (self && self->state_->contract().onLeave) self->state_->contract().onLeave();
            }, cards::kCardsAmber, cards::kCardsActionInk, QStringLiteral("gd-back"));
        }
        return gdPlate(0x00000000, 0, QMargins(0, 0, 0, 0), {results, second}, parent);
    }
    if (!state_->myPlayTurn()) {
        if (!v.turn || *v.turn == me) return nullptr;
        return status(state_->text(QStringLiteral("wait_play"), {{QStringLiteral("name"), state_->name(*v.turn)}}), parent);
    }
    // When following with no possible answer, a single pass button replaces the usual row. It has
    // the same key as the ordinary pass button, so a rebuild that switches between the two keeps
    // the focus on passing.
    if (!state_->leads() && v.v2() && state_->hints().empty()) {
        QWidget* cant = button(state_->text(QStringLiteral("cant_beat")), gated([state] { state->pass(); }), cards::kCardsAmber, cards::kCardsActionInk, QStringLiteral("gd-pass"));
        return withClock({cant}, state_->text(QStringLiteral("nothing_beats")), nullptr, parent);
    }
    const GdSelectionCheck check = state_->check();
    std::vector<QWidget*> buttons;
    // Whoever leads has to play something, so the pass button is missing then.
    if (!state_->leads())
        buttons.push_back(button(state_->text(QStringLiteral("pass")), gated([state] { state->pass(); }), cards::kCardsActionFill, cards::kCardsActionInk, QStringLiteral("gd-pass")));
    buttons.push_back(button(state_->text(QStringLiteral("hint")), gated([state] { state->hint(); }), cards::kCardsTeal, 0xFFFFFFFF, QStringLiteral("gd-hint")));
    buttons.push_back(button(state_->text(QStringLiteral("play")),
                             check.status == GdSelectionStatus::ok ? gated([state] { state->play(); }) : std::function<void()>(), cards::kCardsAmber, cards::kCardsActionInk,
                             QStringLiteral("gd-play")));
    return withClock(buttons, prompt(), readingChooser(check), parent);
}

QWidget* GuandanOnlineView::readingChooser(const GdSelectionCheck& check)
{
    // Chips appear only when a valid selection has at least two readings to choose from in a v2
    // state; null leaves the space above the buttons out altogether.
    if (check.status != GdSelectionStatus::ok || check.readings.size() < 2 || !state_->view().v2()) return nullptr;
    const std::optional<GdCombo> chosen = state_->readingFor(check);
    GuandanOnlineViewState* state = state_;
    std::vector<QWidget*> chips;
    for (std::size_t index = 0; index < check.readings.size(); ++index) {
        // The reading is copied into the callback because the check belongs to the caller and is
        // gone by the time the chip is tapped.
        const GdCombo reading = check.readings[index];
        auto* chip = new GdReadingChip(gdReadingLabel(this, reading), chosen == reading, [state, reading] { state->chooseReading(reading); });
        chip->setObjectName(QStringLiteral("gd-reading-") + QString::number(index));
        chips.push_back(chip);
    }
    // The chips wrap within the view's width less 40, but never under 200: a view 390 wide allows
    // 350, one 220 wide still allows 200.
    auto* wrap = gdWrap(chips, 6, 4, std::max(200, width() - 40), nullptr);
    wrap->setObjectName(QStringLiteral("gd-readings"));
    return wrap;
}

// Stacks an optional widget, the button row and an optional prompt. The box becomes the parent of
// everything passed in, so callers hand over their widgets and must not use them in another place.
// Null buttons are skipped, which lets actions() pass a results button that may not exist.
QWidget* GuandanOnlineView::withClock(const std::vector<QWidget*>& buttons, const std::optional<QString>& promptText, QWidget* above,
                                      QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    if (above) {
        above->setParent(box);
        column->addWidget(above, 0, Qt::AlignHCenter);
    }
    auto* row = new QHBoxLayout();
    row->setSpacing(0);
    row->addStretch(1);
    // The seconds stand in the same centred row as the buttons and only while a countdown runs for
    // the viewer's seat, so the row moves a little when it begins or ends.
    if (const std::optional<cards::DdzCountdown> countdown = state_->countdownFor(state_->me())) {
        auto* seconds = new cards::DdzSecondsPill(*countdown, state_->ticker(), box);
        seconds->setObjectName(QStringLiteral("gd-seconds"));
        row->addWidget(seconds);
        row->addSpacing(6);
    }
    for (QWidget* shown : buttons) {
        if (!shown) continue;
        shown->setParent(box);
        row->addWidget(shown);
    }
    row->addStretch(1);
    column->addLayout(row);
    if (promptText) {
        auto* line = new GdLine(*promptText, 12, 600, kGdMutedLight, box, 0, Qt::AlignCenter);
        line->setObjectName(QStringLiteral("gd-prompt"));
        column->addWidget(line);
    }
    box->adjustSize();
    return box;
}

// The spectator's counterpart to actions(): the chip is always there, and at most one situation
// adds to it. Nothing here sends a move; the buttons only open the result or, once the match is
// finished, leave.
QWidget* GuandanOnlineView::spectatorActions(QWidget* parent)
{
    const GdView& v = state_->view();
    GuandanOnlineViewState* state = state_;
    QPointer<GuandanOnlineView> self(this);
    std::vector<QWidget*> row{new GameSpectatorChip(state_->text(QStringLiteral("spectating")))};
    if (v.handOver()) {
        row.push_back(button(state_->text(QStringLiteral("show_result")), [state] { state->openResult(); }, cards::kCardsActionFill, cards::kCardsActionInk, QStringLiteral("gd-result")));
        if (v.finished())
            row.push_back(button(gameText(this, QStringLiteral("back")), [self] {
                if (self && self->state_->contract().onLeave) self->state_->contract().onLeave();
            }, cards::kCardsAmber, cards::kCardsActionInk, QStringLiteral("gd-back")));
    } else if (v.tributing() && v.tribute && !v.tribute->pending.empty()) {
        QStringList names;
        for (int seat : v.tribute->pending) names << state_->name(seat);
        row.push_back(status(state_->text(v.phase == "tribute" ? QStringLiteral("wait_tribute") : QStringLiteral("wait_return"),
                                          {{QStringLiteral("names"), names.join(QStringLiteral("、"))}}),
                             nullptr));
    } else if (v.playing() && v.turn) {
        row.push_back(status(state_->text(QStringLiteral("wait_play"), {{QStringLiteral("name"), state_->name(*v.turn)}}), nullptr));
    }
    return gdPlate(0x00000000, 0, QMargins(0, 0, 0, 0), row, parent);
}

void GuandanOnlineView::keyPressEvent(QKeyEvent* event)
{
    // Keys with a modifier go to the base class, so shortcuts such as Ctrl+P do not play cards.
    // The keypad modifier is let through because Qt sets it for keys from the number pad.
    if (event->modifiers() != Qt::NoModifier && event->modifiers() != Qt::KeypadModifier) {
        GameOnlineView::keyPressEvent(event);
        return;
    }
    const GdView& v = state_->view();
    switch (event->key()) {
    // Each of these keys returns even when its condition fails, so a letter that does nothing at
    // the moment is still consumed and not passed to the base class.
    case Qt::Key_P:
        if (!state_->selection().empty()) state_->play();
        return;
    case Qt::Key_H:
        if (state_->myPlayTurn() && !state_->busy()) state_->hint();
        return;
    case Qt::Key_Space:
        if (state_->myPlayTurn() && !state_->leads()) state_->pass();
        return;
    case Qt::Key_G:
        if (state_->giving()) state_->give();
        return;
    case Qt::Key_N:
        if (v.result()) state_->next();
        return;
    default: break;
    }
    GameOnlineView::keyPressEvent(event);
}

// The id must match the one openRules() and build() use for the rules sheet, since both look it up
// as "guandan".
void registerGuandanOnlineView(GameOnlineViews& views, GdOnlineServices services)
{
    addGameOnlineView<GuandanOnlineView>(views, QStringLiteral("guandan"), std::move(services));
}

} // namespace kavo::guandan
