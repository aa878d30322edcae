// The online doudizhu screen drawn from its controller.
#include "games/doudizhu/ddz_online_view.h"

#include "base/async.h"
#include "games/cards/cards_seat_chip.h"
#include "games/doudizhu/ddz_online_row.h"
#include "games/doudizhu/ddz_rules_sheet.h"
#include "games/doudizhu/ddz_strings.h"
#include "games/doudizhu/ddz_table.h"
#include "games/shell/game_bars.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_online_view_maker.h"
#include "games/shell/game_rounded_fill.h"
#include "games/shell/game_sheets.h"
#include "games/shell/game_texts.h"
#include "verad/gem_icon.h"
#include "verad/verad_overlay_host.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QPainter>

namespace kavo::doudizhu {
namespace {

// The colours are ARGB with an alpha of 0xE6, which is 230 of 255 or about 90 percent. They go
// through QColor::fromRgba, since the QColor constructor that takes a QRgb drops the alpha and
// would paint them solid.
constexpr QRgb kToastFill = 0xE6151A22;
constexpr QRgb kIndigo = 0xE64F46E5;

// The toast over the table: white bold text on a dark rounded box.
class DdzToastBox final : public QWidget {
public:
    DdzToastBox(QString text, QWidget* parent) : QWidget(parent), text_(std::move(text))
    {
        setObjectName(QStringLiteral("ddz-toast"));
        setAccessibleName(text_);
        // The toast lies over the table, so clicks pass through it to the cards and buttons
        // underneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QFont font = painter.font();
        font.setPointSizeF(14);
        font.setBold(true);
        const QFontMetrics metrics(font);
        // The box is the text plus 40 pixels, but no wider than the widget. A text of 200 gives a
        // box of 240 and 216 pixels for the words, so nothing is cut. A text of 400 in a widget of
        // 300 gives a box of 300, and the words are elided to 276.
        const double width = std::min<double>(this->width(), metrics.horizontalAdvance(text_) + 40);
        const QRectF box((this->width() - width) / 2, (height() - 44) / 2.0, width, 44);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(kToastFill));
        painter.drawRoundedRect(box, 16, 16);
        painter.setPen(Qt::white);
        painter.setFont(font);
        painter.drawText(box, Qt::AlignCenter, metrics.elidedText(text_, Qt::ElideRight, int(width) - 24));
    }

private:
    QString text_;
};

// The trusted banner's indigo box.
class DdzBannerBox final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The shadow is painted first, and the box ends 3 pixels above the bottom edge so that the
        // shadow shows below it. In a widget 44 high the box covers 0 to 41 and the shadow 3 to
        // 44. The row inside has a bottom margin of 11 against 8 at the top for the same reason.
        gameFillRounded(painter, QRectF(rect()).adjusted(1, 3, -1, 0), QColor(0, 0, 0, 40), 22);
        painter.setBrush(QColor::fromRgba(kIndigo));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0, 0, 0, -3), 22, 22);
    }
};

// Has the shape of an ink callback but ignores the theme tokens, so the text is the same white in
// light and dark.
QRgb whiteInk(const VeradTokens&) { return 0xFFFFFFFF; }

} // namespace

// Builds the parts that stay for the life of the view (top bar, trust button, tip, empty body) and
// then the controller. Everything on the table itself is made anew by rebuild() on each changed
// signal. Taps go the other way, from the widgets into the controller's methods, and come back as
// another changed signal.
DdzOnlineView::DdzOnlineView(const GameOnlineContract& contract, DdzOnlineServices services, QWidget* parent)
    : GameOnlineView(parent), services_(std::move(services))
{
    setObjectName(QStringLiteral("DdzOnlineView"));
    // The view has to be able to hold the keyboard focus itself, or the shortcuts in keyPressEvent
    // would not reach it when no child has the focus.
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(gameTokens(this).canvas));
    setPalette(palette);

    // The hooks capture this and look up state_ only when they run. state_ is still null until the
    // controller's constructor has returned, so openResult and openMultiplier must not be called
    // from inside that constructor.
    DdzOnlineHooks hooks;
    hooks.clock = services_.clock;
    hooks.feedback = services_.feedback;
    hooks.text = [this](const QString& key, const GameTextArgs& args) { return ddzText(this, key, args); };
    hooks.typeName = [this](const QString& type) { return ddzTypeName(this, type); };
    // This label is looked up once, here, while text and typeName are looked up again at each
    // call.
    hooks.opponent = gameText(this, QStringLiteral("opponent"));
    hooks.openResult = [this](bool cue) { fireAndForget(runResult(cue), "the doudizhu result sheet"); };
    hooks.closeResult = [this] {
        if (VeradOverlayHost* host = VeradOverlayHost::find(this)) host->back();
    };
    // A spectator is passed as seat -1, because me() yields a seat number for a spectator too.
    // runResult follows the same convention.
    hooks.openMultiplier = [this] {
        fireAndForget(showDdzMultiplier(this, state_->spectator() ? -1 : state_->me(), state_->view()), "the doudizhu multiplier");
    };

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* top = new QHBoxLayout;
    topBar_ = new GameTopBar(
        contract.title, {}, [this] { fireAndForget(showDdzRules(this), "the doudizhu rules"); },
        [this] {
            if (services_.feedback) fireAndForget(showGameSettings(this, *services_.feedback), "the game settings");
        },
        this);
    top->addWidget(topBar_, 1);
    auto* trust = gameAutoPlayButton( ddzText(this, QStringLiteral("trust")), gameInkSecondary,
                                     [this] { runAction(state_->trust(true)); }, this);
    trust->setObjectName(QStringLiteral("ddz-trust"));
    trustButton_ = trust;
    top->addWidget(trust);
    column->addLayout(top);
    // The tip is for seated players only, those with a seat from 0 to 2. For others tip_ is not
    // set here.
    if (contract.mySeat >= 0 && contract.mySeat <= 2) {
        tip_ = new GameCoachTip(QStringLiteral("doudizhu"), ddzText(this, QStringLiteral("tip")), services_.store, this);
        column->addWidget(tip_);
    }
    body_ = new QWidget(this);
    auto* bodyLayout = new QVBoxLayout(body_);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(body_, 1);

    // The signal can be connected only once the controller exists, so a change raised in its
    // constructor is not heard. The explicit rebuild() draws the first position.
    state_ = std::make_unique<DdzOnlineState>(contract, std::move(hooks));
    connect(state_.get(), &DdzOnlineState::changed, this, [this] { rebuild(); });
    rebuild();
}

DdzOnlineView::~DdzOnlineView()
{
    // Destroying the controller also ends its changed connection, and rebuild() returns early once
    // state_ is null.
    life_.end();
    state_.reset();
}

void DdzOnlineView::setContract(const GameOnlineContract& contract) { state_->setContract(contract); }

QString DdzOnlineView::text(const QString& key, const GameTextArgs& args) const { return ddzText(this, key, args); }

// Judged by the shorter side, so turning the window does not switch the sizes. A view of 900 by
// 500 counts as narrow, one of 900 by 600 as wide.
bool DdzOnlineView::wide() const { return std::min(width(), height()) >= 600; }

// Decides whether running totals are worth showing: from the second round on, or as soon as a hand
// is finished. It tests the round and not the rules version, which is v2() on the position.
bool DdzOnlineView::v2Round(const DdzView& view) { return view.round >= 2 || view.finished(); }

// Only positive values need a sign added: 3 gives "+3", 0 gives "0" and -3 gives "-3".
QString DdzOnlineView::signedText(int value) { return value >= 1 ? QStringLiteral("+%1").arg(value) : QString::number(value); }

std::optional<QString> DdzOnlineView::multiplierText(const DdzView& view)
{
    if (!view.multiplier) return std::nullopt;
    int shown = view.multiplier->total;
    // During the bidding the total is not used. The value is worked out from the bids so far,
    // starting at 1 and doubling for each "rob", so a call followed by two robs shows ×4. A plain
    // call leaves it at ×1.
    if (view.bidding()) {
        shown = 1;
        for (const DdzBidEvent& event : view.bidHistory)
            if (event.action == "rob") shown *= 2;
    }
    return QStringLiteral("×%1").arg(shown);
}

std::optional<cards::DdzHat> DdzOnlineView::hatOf(int seat) const
{
    // Nobody wears a hat while the bidding runs, even if the position already names a landlord,
    // because a later bid may still matter.
    const DdzView& v = state_->view();
    if (!v.landlord || v.bidding()) return std::nullopt;
    return *v.landlord == seat ? cards::DdzHat::landlord : cards::DdzHat::farmer;
}

std::optional<QString> DdzOnlineView::reasonText(const DdzSelectionCheck& check) const
{
    switch (check.status) {
    case DdzSelectionStatus::ok: return std::nullopt;
    case DdzSelectionStatus::empty: return text(QStringLiteral("sel_empty"));
    case DdzSelectionStatus::notAType: return text(QStringLiteral("sel_not_type"));
    case DdzSelectionStatus::wrongType: {
        const DdzView& v = state_->view();
        // The type named is the one to be matched, taken from the last play. A "?" is shown if
        // that play carries no type.
        const QString type = v.last && v.last->type ? ddzTypeName(this, QString::fromStdString(*v.last->type)) : QStringLiteral("?");
        return text(QStringLiteral("sel_wrong_type"), {{QStringLiteral("type"), type}});
    }
    case DdzSelectionStatus::tooSmall: return text(QStringLiteral("sel_too_small"));
    }
    return std::nullopt;
}

QString DdzOnlineView::bidText(const DdzBidEvent& event) const
{
    const DdzView& v = state_->view();
    // Under the v2 rules the action string is itself the text key. Otherwise the words come from
    // the seat's score in the position, where a missing score counts as 0 and reads as no call. An
    // own score still waiting for the server is not in there yet, so slot() overrides this text
    // for it.
    if (v.v2()) return text(QString::fromStdString(event.action));
    const int score = event.seat >= 0 && event.seat < 3 ? v.bids[std::size_t(event.seat)].value_or(0) : 0;
    return score == 0 ? text(QStringLiteral("no_call")) : text(QStringLiteral("bid_points"), {{QStringLiteral("n"), score}});
}

std::optional<std::map<int, int>> DdzOnlineView::trackerCounts() const
{
    const DdzView& v = state_->view();
    // An empty result means no tracker is made at all. It exists only under the v2 rules and only
    // while cards are being played.
    if (!v.v2() || !v.playing()) return std::nullopt;
    return v.unseenByRank();
}

QString DdzOnlineView::subtitle() const
{
    const DdzView& v = state_->view();
    const bool spectator = state_->spectator();
    QStringList parts;
    // The parts are joined in the order they are added: round, spectating, then either the outcome
    // or the landlord. While the bidding runs there is no third part.
    if (v.v2()) parts << text(QStringLiteral("round_n"), {{QStringLiteral("n"), v.round}});
    if (spectator) parts << text(QStringLiteral("spectating"));
    if (v.finished()) {
        if (spectator)
            parts << text(v.winnerSide == "landlord"  ? QStringLiteral("win_landlord")
                          : v.winnerSide == "farmers" ? QStringLiteral("win_farmers")
                                                      : QStringLiteral("hand_over"));
        else
            parts << gameText(this, std::find(v.winners.begin(), v.winners.end(), state_->me()) != v.winners.end()
                                        ? QStringLiteral("you_won")
                                        : QStringLiteral("you_lost"));
    } else if (v.landlord && !v.bidding()) {
        if (!spectator && *v.landlord == state_->me()) parts << text(QStringLiteral("you_landlord"));
        else parts << text(QStringLiteral("landlord_is"), {{QStringLiteral("name"), state_->seatInfo(*v.landlord).label}});
    }
    return parts.join(QStringLiteral(" · "));
}

std::vector<int> DdzOnlineView::shownHand() const
{
    // Works on a copy of the hand. Cards of a play the server has not answered yet are left out,
    // while slot() shows them as played. If the pending play is dropped, the next build shows them
    // in the hand again, as the position itself was not touched.
    std::vector<int> hand = state_->view().hand;
    if (const auto& pending = state_->pendingPlay())
        std::erase_if(hand, [&pending](int id) { return std::find(pending->begin(), pending->end(), id) != pending->end(); });
    return hand;
}

// Replaces the whole table with one made from the current position. Three things are carried over:
// slot widgets whose content did not change, the keyboard focus, and the serial of the last deal
// shown. A changed signal that arrives while a build runs is ignored, so builds do not nest.
void DdzOnlineView::rebuild()
{
    if (!state_ || building_) return;
    building_ = true;
    const DdzView& v = state_->view();
    const bool spectator = state_->spectator();
    topBar_->setTitle(state_->contract().title);
    topBar_->setSubtitle(subtitle());
    trustButton_->setVisible(!spectator && v.v2() && !v.trusted[std::size_t(state_->me())] && !v.finished());
    trustButton_->setEnabled(!state_->busy());

    // The old buttons are kept until the focus has been looked up below. A moved-from map is valid
    // but its content is unspecified, hence the explicit clear() before the new buttons register
    // themselves.
    const std::map<QString, QPointer<DdzActionButton>> previousButtons = std::move(buttons_);
    buttons_.clear();
    const std::vector<int> hand = shownHand();
    DdzTableInputs inputs;
    // A spectator has only the card count of seat 0. Once the hand is finished the face-down row
    // is emptied, and slot() shows that seat's remaining cards if the position reveals them. A
    // player's count comes from shownHand(), so it already leaves out a pending play.
    inputs.handCount = spectator ? (v.finished() ? 0 : v.handCounts[0]) : int(hand.size());
    inputs.dark = gameTokens(this).isDark();
    inputs.leftSeat = opponent(left(), nullptr);
    inputs.rightSeat = opponent(right(), nullptr);
    DdzCenterInputs centre;
    centre.bottom = v.bottom;
    // The bottom cards are turned up only when all three are known and the bidding is over.
    centre.revealed = v.bottom.size() == 3 && !v.bidding();
    centre.baseText = text(QStringLiteral("base_n"), {{QStringLiteral("n"), v.base}});
    centre.multiplierText = multiplierText(v);
    if (v.multiplier) centre.onTap = [this] { state_->showMultiplier(); };
    centre.cardWidth = wide() ? 42 : 32;
    inputs.centerInfo = new DdzCenterInfo(std::move(centre));
    inputs.actions = actions(nullptr);
    inputs.seatChip = mySeatChip(nullptr);
    // The point handed on is where the entrance starts: left cards come from the left, right cards
    // from the right, and the own cards from below, since y grows downwards in Qt. For a spectator
    // the middle slot shows the seat that me() yields.
    inputs.leftTrick = [this](const cards::DdzTrickArea& area, QWidget* parent) { return slot(left(), area, {-50, -10}, parent); };
    inputs.rightTrick = [this](const cards::DdzTrickArea& area, QWidget* parent) { return slot(right(), area, {50, -10}, parent); };
    inputs.middleTrick = [this](const cards::DdzTrickArea& area, QWidget* parent) { return slot(state_->me(), area, {0, 70}, parent); };
    const int count = inputs.handCount;
    // The cards and the count are copied from this build, while the selection, the glow and the
    // turn are read from the controller when the table calls the function.
    inputs.hand = [this, spectator, hand, count](const cards::DdzHandLayout& layout, QWidget* parent) -> QWidget* {
        if (spectator) return faceDownHand(layout, count, parent);
        const DdzView& now = state_->view();
        cards::DdzHandInputs handInputs;
        handInputs.cards = hand;
        handInputs.selected = state_->selected();
        handInputs.layout = layout;
        if (!now.finished()) {
            handInputs.onTap = [this](int id) { state_->tapCard(id); };
            handInputs.onSwipe = [this](const std::vector<int>& ids) { state_->swipe(ids); };
        }
        // The flick works through the whole own turn, whatever is selected. The play button gets
        // its action only when check() is ok, so play() also has to deal with selections that do
        // not fit.
        if (state_->myPlayTurn()) handInputs.onFlick = [this] { runAction(state_->play()); };
        // A rebuilt hand deals only for a deal it has not shown yet.
        handInputs.dealSerial = state_->dealSerial() != dealtSerial_ ? state_->dealSerial() : 0;
        // Remembered at once, so the next rebuild of the same deal passes 0. With serial 4 the
        // first build passes 4 and later ones 0, until the serial becomes 5.
        dealtSerial_ = state_->dealSerial();
        handInputs.glow = state_->highlighted();
        handInputs.label = text(QStringLiteral("hand_label"), {{QStringLiteral("n"), int(hand.size())}, {QStringLiteral("s"), int(state_->selected().size())}});
        auto* view = new cards::DdzHandView(std::move(handInputs), parent);
        view->setObjectName(QStringLiteral("ddz-hand"));
        handView_ = view;
        return view;
    };
    inputs.effects = &state_->fx();
    if (state_->toast()) inputs.toast = new DdzToastBox(*state_->toast(), nullptr);
    inputs.banner = banner(nullptr);
    if (const auto counts = trackerCounts()) inputs.tracker = new DdzTracker(*counts, text(QStringLiteral("tracker")));

    // Which widget has the focus must be read before the new table is made. The hand is matched by
    // pointer and a button by its key, because each build makes new button objects. With no match
    // the key stays empty and finds nothing in buttons_.
    const QWidget* focused = focusWidget();
    const bool handFocused = focused && focused == handView_;
    QString focusedKey;
    for (const auto& [key, made] : previousButtons)
        if (made && made == focused) focusedKey = key;
    auto* table = new DdzTableLayout(std::move(inputs), body_);
    body_->layout()->addWidget(table);
    // The old table goes only after the new one exists, so that a reused slot widget can move over
    // before its former parent is deleted. The deletion is deferred because a rebuild may start
    // inside a click on one of the old buttons, which must live until its handler returns. Hiding
    // it keeps it off the screen meanwhile.
    if (table_) table_->deleteLater();
    if (table_) table_->hide();
    table_ = table;
    // The focused button keeps the focus across the rebuild (its successor has the same key).
    if (const auto again = buttons_.find(focusedKey); again != buttons_.end() && again->second) again->second->setFocus();
    if (handFocused && handView_) handView_->setFocus();
    building_ = false;
}

QWidget* DdzOnlineView::opponent(int seat, QWidget* parent)
{
    const DdzView& v = state_->view();
    DdzSeatInputs seatInputs;
    seatInputs.size = wide() ? 58 : 46;
    seatInputs.seat = state_->seatInfo(seat);
    seatInputs.clock = &state_->ticker();
    seatInputs.count = v.handCounts[std::size_t(seat)];
    // The count is hidden once the seat's remaining cards lie open on the table. A seat that ended
    // with no cards has an empty list there and keeps its count.
    seatInputs.countShown = !(v.finished() && v.revealed && !(*v.revealed)[std::size_t(seat)].empty());
    // The warning is for one or two cards left. A seat with 0 cards is not marked.
    seatInputs.warn = (v.playing() || v.finished()) && (seatInputs.count == 1 || seatInputs.count == 2);
    seatInputs.hat = hatOf(seat);
    seatInputs.trusted = v.trusted[std::size_t(seat)];
    seatInputs.active = (v.bidding() || v.playing()) && v.turn == seat;
    seatInputs.countdown = state_->countdownFor(seat);
    seatInputs.doubled = v.doubles[std::size_t(seat)].value_or(false);
    // This is the same condition as v2Round(): no score in an unfinished first round, one as soon
    // as that round ends.
    if (v.totals && !(v.round <= 1 && !v.finished())) seatInputs.score = signedText((*v.totals)[std::size_t(seat)]);
    auto* view = new DdzSeatView(std::move(seatInputs), parent);
    QString name = state_->seatInfo(seat).label + QStringLiteral(", ") +
                   text(QStringLiteral("cards_left"), {{QStringLiteral("n"), v.handCounts[std::size_t(seat)]}});
    if (v.landlord == seat && !v.bidding()) name += QStringLiteral(", ") + text(QStringLiteral("landlord"));
    // The seconds in the spoken name are those at the time of this build. The ring itself follows
    // the ticker passed in above.
    if (const auto countdown = state_->countdownFor(seat)) name += QStringLiteral(", %1 s").arg(cards::cardsSecondsShown(countdown->remaining(gameNow(*services_.clock))));
    view->setAccessibleName(name);
    view->setObjectName(QStringLiteral("ddz-seat-%1").arg(seat));
    return view;
}

// Chooses what lies in front of one seat, in the order of the phases: bidding, doubling, then play
// and the finished hand. In each phase an own action that still waits for the server goes before
// the position, so the player sees it at once. A null result leaves the slot empty.
QWidget* DdzOnlineView::slot(int seat, const cards::DdzTrickArea& area, QPointF from, QWidget* parent)
{
    const DdzView& v = state_->view();
    const int own = state_->me();
    const bool mine = !state_->spectator() && seat == own;
    // The own bubble sits at the bottom centre, the left one at the top left and the right one at
    // the top right.
    const QPointF alignment = seat == own ? QPointF(0, 1) : seat == left() ? QPointF(-1, -1) : QPointF(1, -1);
    // An unchanged slot (same id, same area) is the widget of the last build: its entrance does not replay.
    const auto wrap = [&](const QString& id, QWidget* child) -> QWidget* {
        SlotShown& kept = slots_[std::size_t(seat)];
        if (kept.widget && kept.id == id && kept.area == area.size) {
            // The child was made before this test and has no parent yet, so it must be deleted
            // here or it would leak. Because the older widget is shown in its place, the id has to
            // change whenever the content does. That is why callers build it from the action, the
            // text or the card ids.
            delete child;
            kept.widget->setParent(parent);
            return kept.widget;
        }
        auto* enter = new cards::DdzEnter(id, from, child, parent);
        enter->setObjectName(QStringLiteral("ddz-slot-%1").arg(seat));
        kept = SlotShown{id, area.size, enter};
        return enter;
    };
    const auto bubble = [&](const QString& shown, cards::DdzBubbleTone tone, bool thinking) {
        return new cards::DdzBubble(shown, tone, thinking ? std::optional<GemIconData>(GemIconData::fromGlyph(VeradGlyph::more)) : std::nullopt,
                                    alignment, nullptr);
    };
    if (v.bidding()) {
        std::optional<DdzBidEvent> event;
        if (mine && state_->pendingBid()) {
            const bool yes = *state_->pendingBid();
            // The pending answer is turned into the event the server would report. In the "call"
            // stage yes gives "call" and no gives "no_call"; in the other stage they give "rob"
            // and "no_rob".
            event = DdzBidEvent{own, v.bidStage == "call" ? (yes ? "call" : "no_call") : (yes ? "rob" : "no_rob")};
        } else if (mine && state_->pendingScore()) {
            event = DdzBidEvent{own, *state_->pendingScore() >= 1 ? "call" : "no_call"};
        } else if (const DdzBidEvent* last = v.lastBidOf(seat)) {
            event = *last;
        }
        if (state_->autoTurn(seat)) return wrap(QStringLiteral("think"), bubble(text(QStringLiteral("thinking_bot")), cards::DdzBubbleTone::plain, true));
        const bool ownPending = mine && (state_->pendingBid() || state_->pendingScore());
        // A seat whose turn has come shows no bubble, as its earlier bid is out of date. The own
        // pending answer is the exception, since the turn stays on the own seat until the server
        // replies.
        if (!event || (v.turn == seat && !ownPending)) return nullptr;
        QString shown = bidText(*event);
        // bidText() reads scores from the position, which does not hold the pending one yet, so
        // the text is made from the pending score itself.
        if (mine && state_->pendingScore())
            shown = *state_->pendingScore() == 0 ? text(QStringLiteral("no_call")) : text(QStringLiteral("bid_points"), {{QStringLiteral("n"), *state_->pendingScore()}});
        return wrap(QStringLiteral("bid") + QString::fromStdString(event->action) + shown,
                    bubble(shown, event->positive() ? cards::DdzBubbleTone::warm : cards::DdzBubbleTone::plain, false));
    }
    if (v.doubling()) {
        // The pending choice hides whatever the position holds for the own seat. An empty value
        // means the seat has not decided, which is different from false.
        const std::optional<bool> value = mine && state_->pendingDouble() ? state_->pendingDouble() : v.doubles[std::size_t(seat)];
        if (!value) return nullptr;
        return wrap(QStringLiteral("dbl") + (*value ? QStringLiteral("true") : QStringLiteral("false")),
                    bubble(text(*value ? QStringLiteral("double") : QStringLiteral("no_double")),
                           *value ? cards::DdzBubbleTone::hot : cards::DdzBubbleTone::plain, false));
    }
    if (!v.playing() && !v.finished()) return nullptr;
    std::optional<DdzTrickEntry> entry;
    // The pending cases must come before the turn test: the position still has the turn on the own
    // seat, so the play or pass would otherwise vanish until the answer came. The type is worked
    // out locally, because the server has not named it yet.
    if (mine && state_->pendingPlay()) {
        entry = DdzTrickEntry{own, *state_->pendingPlay(), std::nullopt};
        if (const auto kind = ddzKind(*state_->pendingPlay())) entry->type = kind->type;
    } else if (mine && state_->passing()) {
        entry = DdzTrickEntry{own, std::nullopt, std::nullopt};
    } else if (v.playing() && v.turn == seat) {
        if (state_->autoTurn(seat)) return wrap(QStringLiteral("think"), bubble(text(QStringLiteral("thinking_bot")), cards::DdzBubbleTone::plain, true));
    } else if (const DdzTrickEntry* last = v.trickOf(seat)) {
        entry = *last;
    }
    const bool othersHand = state_->spectator() || seat != own;
    // Cards left over at the end replace the seat's last play. A seat that ran out has an empty
    // list, so it falls through and its last play stays visible. A player's own leftover cards are
    // not repeated here, since they are still in the hand.
    if (v.finished() && othersHand && v.revealed && !(*v.revealed)[std::size_t(seat)].empty()) {
        const DdzIds& cardsLeft = (*v.revealed)[std::size_t(seat)];
        const auto fit = area.fit(int(cardsLeft.size()), 40);
        auto* played = new cards::DdzPlayedCards(cardsLeft, fit.cardWidth, text(QStringLiteral("remaining_cards")), area.alignment, fit.perRow);
        QStringList ids;
        for (int id : cardsLeft) ids << QString::number(id);
        QWidget* wrapped = wrap(QStringLiteral("rev") + ids.join(QLatin1Char(',')), played);
        wrapped->setWindowOpacity(0.92);
        return wrapped;
    }
    if (!entry) return nullptr;
    // An entry without cards is a pass.
    if (!entry->cards) return wrap(QStringLiteral("pass%1").arg(v.trick.size()), bubble(text(QStringLiteral("pass")), cards::DdzBubbleTone::plain, false));
    const std::vector<int> shown = ddzSortPlayed(*entry->cards);
    const bool tall = area.size.height() > 150;
    // The wished card width grows with the room: 62 for the own seat and 56 for others in an area
    // higher than 150, otherwise 58 and 50. fit() then settles the width and the cards per row for
    // this number of cards.
    const double start = tall ? (seat == own ? 62 : 56) : (seat == own ? 58 : 50);
    const auto fit = area.fit(int(shown.size()), start);
    std::optional<QString> label;
    if (entry->type && *entry->type != "DAN_TIAO" && *entry->type != "DUI_ZI") label = ddzTypeName(this, QString::fromStdString(*entry->type));
    // The entry's key serves as the id. If the server's entry has the same key as the pending play
    // it confirms, the widget stays and does not enter a second time.
    return wrap(QString::fromStdString(entry->key()), new cards::DdzPlayedCards(shown, fit.cardWidth, label, area.alignment, fit.perRow));
}

QWidget* DdzOnlineView::faceDownHand(const cards::DdzHandLayout& layout, int count, QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("ddz-spectator-hand"));
    box->setFixedSize(layout.size.toSize());
    if (count < 1) return box;
    box->setAccessibleName(text(QStringLiteral("hand_label"), {{QStringLiteral("n"), count}, {QStringLiteral("s"), 0}}));
    // The loop stops at the shorter of the count and the offsets, so a layout with fewer places
    // than cards draws fewer cards and does not read past the end.
    for (int index = 0; index < count && std::size_t(index) < layout.offsets.size(); ++index) {
        auto* card = new cards::DdzCard(0, layout.cardWidth, false, true, box);
        card->move(layout.offsets[std::size_t(index)].toPoint());
        card->show();
    }
    return box;
}

QWidget* DdzOnlineView::mySeatChip(QWidget* parent)
{
    const DdzView& v = state_->view();
    const bool spectator = state_->spectator();
    // The seat arrays are indexed with this number without a check, so me() has to be a valid seat
    // for spectators too.
    const int own = state_->me();
    auto* chip = new QWidget(parent);
    chip->setObjectName(QStringLiteral("ddz-my-seat"));
    cards::DdzAvatarInputs avatar;
    avatar.avatar = state_->seatInfo(own).avatar;
    avatar.size = wide() ? 50 : 40;
    avatar.clock = &state_->ticker();
    avatar.countdown = state_->countdownFor(own);
    avatar.active = (v.bidding() || v.playing()) && v.turn == own;
    avatar.hat = hatOf(own);
    avatar.trusted = v.trusted[std::size_t(own)];
    avatar.doubled = v.doubles[std::size_t(own)].value_or(false);
    auto* picture = new cards::DdzAvatar(std::move(avatar), chip);
    auto* lines = new QWidget(chip);
    auto* texts = new QVBoxLayout(lines);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    const QString name = spectator ? state_->seatInfo(0).label : gameText(this, QStringLiteral("you"));
    texts->addWidget(new GameLineText(name, 13, 800, whiteInk, lines));
    // Only a spectator gets the count pill, as a player sees the own cards. It goes away when the
    // hand is finished.
    if (spectator && !v.finished()) {
        const int count = v.handCounts[0];
        texts->addWidget(new cards::DdzCountPill(count, v.playing() && (count == 1 || count == 2), lines), 0, Qt::AlignLeft);
    }
    // An own total other than 0 is shown even in an unfinished first round, which the opponents'
    // seats do not do.
    if (v.totals && (v2Round(v) || (*v.totals)[std::size_t(own)] != 0))
        texts->addWidget(new GameLineText(signedText((*v.totals)[std::size_t(own)]), 12, 600, whiteInk, lines));
    cards::cardsLayOutSeatChip(chip, picture, picture->square().toAlignedRect(), lines,
                               picture->doubledTag().value_or(QRectF()).toAlignedRect());
    QString spoken = name + QStringLiteral(", ") + text(QStringLiteral("cards_left"), {{QStringLiteral("n"), v.handCounts[std::size_t(own)]}});
    if (v.landlord == own && !v.bidding()) spoken += QStringLiteral(", ") + text(QStringLiteral("landlord"));
    chip->setAccessibleName(spoken);
    return chip;
}

QWidget* DdzOnlineView::banner(QWidget* parent)
{
    const DdzView& v = state_->view();
    // The banner and the trust button exclude each other. While the own seat is trusted, actions()
    // draws nothing until the hand is finished, so this banner holds the way back.
    if (state_->spectator() || !v.trusted[std::size_t(state_->me())] || v.finished()) return nullptr;
    auto* box = new DdzBannerBox(parent);
    box->setObjectName(QStringLiteral("ddz-banner"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(14, 8, 8, 11);
    row->setSpacing(8);
    row->addWidget(new GameLineText(text(QStringLiteral("trusted_banner")), 13.5, 700, whiteInk, box), 1);
    std::function<void()> untrust;
    if (v.v2() && !state_->busy()) untrust = [this] { runAction(state_->trust(false)); };
    QWidget* off = button(text(QStringLiteral("untrust")), std::move(untrust), kDdzWhite, 0xFF4F46E5, QStringLiteral("ddz-untrust"));
    off->setParent(box);
    row->addWidget(off);
    return box;
}

// Each button is made without a parent, and the caller places it. It is also entered in buttons_
// under its key, which the focus handling in rebuild() and the shortcuts rely on, so a key must be
// used once per build. While a request is under way the action is removed, unless busyBlocks is
// false.
QWidget* DdzOnlineView::button(const QString& shown, std::function<void()> onPressed, QRgb fill, QRgb ink, const QString& key, bool busyBlocks)
{
    if (busyBlocks && state_->busy()) onPressed = {};
    auto* made = new DdzActionButton(shown, std::move(onPressed), fill, ink);
    made->setObjectName(key);
    buttons_[key] = made;
    return made;
}

QWidget* DdzOnlineView::withClock(std::vector<QWidget*> buttons, const std::optional<QString>& prompt, QWidget* parent)
{
    return ddzRowWithClock(buttons, state_->countdownFor(state_->me()), &state_->ticker(), prompt, parent);
}

// Picks the row of buttons for the moment. The order of the tests matters: a lost connection comes
// first, for spectators too, then the spectator's own row, then a trusted seat, and only after
// these the phases of the hand. Later branches may therefore rely on a live, seated player.
QWidget* DdzOnlineView::actions(QWidget* parent)
{
    const DdzView& v = state_->view();
    const int own = state_->me();
    const auto status = [&](const QString& shown) -> QWidget* {
        auto* pill = new DdzStatusPill(shown, parent);
        pill->setObjectName(QStringLiteral("ddz-status"));
        return pill;
    };
    const auto label = [this](int seat) { return state_->seatInfo(seat).label; };
    if (!state_->contract().live) return status(gameText(this, QStringLiteral("reconnecting")));
    if (state_->spectator()) return spectatorActions(parent);
    if (v.trusted[std::size_t(own)] && !v.finished()) return nullptr;
    if (v.bidding()) {
        // Once an answer is pending the buttons go away, although the position still has the turn
        // on the own seat. This keeps a second bid from being offered.
        if (v.turn == own && !state_->pendingBid() && !state_->pendingScore()) {
            if (v.v2()) {
                const bool call = v.bidStage == "call";
                return withClock({button(text(call ? QStringLiteral("no_call") : QStringLiteral("no_rob")), [this] { runAction(state_->bid(false)); },
                                         cards::kCardsActionFill, cards::kCardsActionInk, QStringLiteral("ddz-bid-no")),
                                  button(text(call ? QStringLiteral("call") : QStringLiteral("rob")), [this] { runAction(state_->bid(true)); }, cards::kCardsAmber,
                                         cards::kCardsActionInk, QStringLiteral("ddz-bid-yes"))},
                                 text(call ? QStringLiteral("your_call") : QStringLiteral("your_rob")), parent);
            }
            std::vector<QWidget*> buttons{button(text(QStringLiteral("no_call")), [this] { runAction(state_->bidV1(0)); }, cards::kCardsActionFill,
                                                 cards::kCardsActionInk, QStringLiteral("ddz-bid-0"))};
            for (int n = 1; n <= 3; ++n) {
                std::function<void()> run;
                // Only a score above the highest bid so far gets an action. With a highest bid of
                // 1, the buttons for 2 and 3 work and the one for 1 has none. No call is offered
                // in every case.
                if (n > v.v1MaxBid()) run = [this, n] { runAction(state_->bidV1(n)); };
                buttons.push_back(button(text(QStringLiteral("bid_points"), {{QStringLiteral("n"), n}}), std::move(run), cards::kCardsAmber, cards::kCardsActionInk,
                                         QStringLiteral("ddz-bid-%1").arg(n)));
            }
            return withClock(buttons, std::nullopt, parent);
        }
        if (v.turn) return status(text(QStringLiteral("wait_bid"), {{QStringLiteral("name"), label(*v.turn)}}));
        return nullptr;
    }
    if (v.doubling()) {
        if (v.doubles[std::size_t(own)] || state_->pendingDouble()) return status(text(QStringLiteral("wait_double")));
        return withClock({button(text(QStringLiteral("no_double")), [this] { runAction(state_->doubling(false)); }, cards::kCardsActionFill, cards::kCardsActionInk,
                                 QStringLiteral("ddz-double-no")),
                          button(text(QStringLiteral("double")), [this] { runAction(state_->doubling(true)); }, kDdzRose, kDdzWhite,
                                 QStringLiteral("ddz-double-yes"))},
                         text(QStringLiteral("your_double")), parent);
    }
    // Bidding and doubling have returned above, so what is not play here gets the closing row.
    // Show result and back pass false for busyBlocks, so a running request does not hold up
    // leaving or looking at the result.
    if (!v.playing()) {
        auto* row = new QWidget(parent);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(4);
        line->addStretch();
        QWidget* result = button(text(QStringLiteral("show_result")), [this] { state_->openResult(); }, cards::kCardsActionFill, cards::kCardsActionInk,
                                 QStringLiteral("ddz-result"), false);
        result->setParent(row);
        line->addWidget(result);
        QWidget* second = nullptr;
        if (v.v2() && v.reason != "forfeit") {
            const bool asked = v.rematch[std::size_t(own)];
            // Counts the seats that have not asked yet. With the own seat as the only one to have
            // asked, two are false and the button reads with n = 2. It then has no action, so the
            // request is not sent twice.
            const int waiting = int(std::count(v.rematch.begin(), v.rematch.end(), false));
            std::function<void()> run;
            if (!asked) run = [this] { runAction(state_->rematch()); };
            second = button(asked ? text(QStringLiteral("rematch_wait_n"), {{QStringLiteral("n"), waiting}}) : gameText(this, QStringLiteral("rematch")),
                            std::move(run), cards::kCardsAmber, cards::kCardsActionInk, QStringLiteral("ddz-rematch"));
        } else {
            second = button(gameText(this, QStringLiteral("back")), state_->contract().onLeave, cards::kCardsAmber, cards::kCardsActionInk, QStringLiteral("ddz-back"), false);
        }
        second->setParent(row);
        line->addWidget(second);
        line->addStretch();
        return row;
    }
    if (state_->myPlayTurn()) {
        // When the last play is the own one, or there is none, the player leads and is not offered
        // a pass.
        const bool following = v.last && v.last->seat != own;
        // With nothing in the hand that beats the last play, a single pass button is enough. It
        // shares the key of the normal pass button, so the space bar works for both.
        if (following && v.hintsFor(own).empty())
            return withClock({button(text(QStringLiteral("cant_beat")), [this] { runAction(state_->pass()); }, cards::kCardsAmber, cards::kCardsActionInk,
                                     QStringLiteral("ddz-pass"))},
                             text(QStringLiteral("nothing_beats")), parent);
        std::vector<QWidget*> buttons;
        if (following)
            buttons.push_back(button(text(QStringLiteral("pass")), [this] { runAction(state_->pass()); }, cards::kCardsActionFill, cards::kCardsActionInk,
                                     QStringLiteral("ddz-pass")));
        buttons.push_back(button(text(QStringLiteral("hint")), [this] { state_->hint(); }, cards::kCardsTeal, kDdzWhite, QStringLiteral("ddz-hint")));
        const DdzSelectionCheck checked = state_->check();
        std::function<void()> play;
        if (checked.status == DdzSelectionStatus::ok) play = [this] { runAction(state_->play()); };
        buttons.push_back(button(text(QStringLiteral("play")), std::move(play), cards::kCardsAmber, cards::kCardsActionInk, QStringLiteral("ddz-play")));
        std::optional<QString> prompt;
        // A selection that does not fit explains itself in the prompt. An empty one gets the
        // general lead or follow text, not the reason for being empty.
        if (!state_->selected().empty() && checked.status != DdzSelectionStatus::ok) prompt = reasonText(checked);
        else prompt = text(following ? QStringLiteral("your_follow") : QStringLiteral("your_lead"));
        return withClock(buttons, prompt, parent);
    }
    // If it is the own turn but myPlayTurn() says no, no status is drawn and the slot stays empty.
    if (v.turn && v.turn != own) return status(text(QStringLiteral("wait_play"), {{QStringLiteral("name"), label(*v.turn)}}));
    return nullptr;
}

QWidget* DdzOnlineView::spectatorActions(QWidget* parent)
{
    const DdzView& v = state_->view();
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    line->addStretch();
    if (v.finished()) {
        QWidget* result = button(text(QStringLiteral("show_result")), [this] { state_->openResult(); }, cards::kCardsActionFill, cards::kCardsActionInk,
                                 QStringLiteral("ddz-result"), false);
        QWidget* back = button(gameText(this, QStringLiteral("back")), state_->contract().onLeave, cards::kCardsAmber, cards::kCardsActionInk, QStringLiteral("ddz-back"), false);
        result->setParent(row);
        back->setParent(row);
        line->addWidget(result);
        line->addWidget(back);
    } else {
        line->addWidget(new GameSpectatorChip(text(QStringLiteral("spectating")), row));
        std::optional<QString> said;
        // The doubling test comes first, because all seats decide in that phase and the text names
        // nobody. In the other phases the text names the seat on turn, and without one there is no
        // pill.
        if (v.doubling()) said = text(QStringLiteral("doubling_now"));
        else if (v.turn)
            said = text(v.bidding() ? QStringLiteral("wait_bid") : QStringLiteral("wait_play"), {{QStringLiteral("name"), state_->seatInfo(*v.turn).label}});
        if (said) {
            auto* pill = new DdzStatusPill(*said, row);
            pill->setObjectName(QStringLiteral("ddz-status"));
            line->addWidget(pill);
        }
    }
    line->addStretch();
    return row;
}

// QCoro tasks start when they are called, so the action has already run up to its first suspension
// when it arrives here. This only keeps the rest going, with a name for it.
void DdzOnlineView::runAction(QCoro::Task<void> task) { fireAndForget(std::move(task), "a doudizhu action"); }

QCoro::Task<void> DdzOnlineView::runResult(bool cue)
{
    static_cast<void>(cue);
    // The view may be deleted while the sheet is open. The guarded pointer is checked in both
    // callbacks and after the wait, and this is not touched again after the co_await.
    const QPointer<DdzOnlineView> self(this);
    const int mySeat = state_->spectator() ? -1 : state_->me();
    auto onRematch = [self] {
        if (self) self->runAction(self->state_->rematch());
    };
    auto seatInfo = [self](int seat) { return self ? self->state_->seatInfo(seat) : GameSeatInfo{}; };
    auto shown = showDdzResult(this, mySeat, state_->contract().onLeave, onRematch, seatInfo, &state_->live());
    co_await std::move(shown);
    // Tells the controller that the sheet is gone, however it was closed. The openResult hook
    // promises this call.
    if (self) self->state_->resultClosed();
}

void DdzOnlineView::keyPressEvent(QKeyEvent* event)
{
    // Works through the real buttons, so a shortcut does what a click would and needs no rules of
    // its own. A button missing from this build, already deleted or disabled yields false, and the
    // key goes on to the base class.
    const auto press = [this](const char* key) {
        const auto found = buttons_.find(QString::fromLatin1(key));
        if (found == buttons_.end() || !found->second || !found->second->isEnabled()) return false;
        found->second->click();
        return true;
    };
    switch (event->key()) {
    case Qt::Key_P:
        if (press("ddz-play")) return;
        break;
    case Qt::Key_H:
        if (press("ddz-hint")) return;
        break;
    case Qt::Key_Space:
        if (press("ddz-pass")) return;
        break;
    default:
        break;
    }
    GameOnlineView::keyPressEvent(event);
}

void registerDdzOnlineView(GameOnlineViews& views, DdzOnlineServices services)
{
    // The view is made for contracts of the game "doudizhu", and each one receives the services
    // given here.
    addGameOnlineView<DdzOnlineView>(views, QStringLiteral("doudizhu"), std::move(services));
}

} // namespace kavo::doudizhu
