// The online paodekuai screen over its state.
#include "games/paodekuai/pdk_online_view.h"

#include "base/clock.h"
#include "games/cards/card_kit.h"
#include "games/cards/cards_hand.h"
#include "games/cards/cards_painters.h"
#include "games/cards/cards_plate.h"
#include "games/cards/cards_result_parts.h"
#include "games/cards/cards_seat_chip.h"
#include "games/cards/cards_view_content.h"
#include "games/paodekuai/pdk_result_sheet.h"
#include "games/paodekuai/pdk_rules_sheet.h"
#include "games/paodekuai/pdk_strings.h"
#include "games/paodekuai/pdk_table.h"
#include "games/shell/game_bars.h"
#include "games/shell/game_online_view_maker.h"
#include "games/shell/game_sheets.h"
#include "games/shell/game_texts.h"
#include "verad/verad_tokens.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kavo::paodekuai {
namespace {

// Builds the online table as a fresh widget tree after changes of the state, and sends taps,
// swipes, keys and button presses back to that state. The rebuild reads the parsed position, fills
// the top bar, and passes seats, actions and banner to the table layout as widgets, but trick
// slots and the hand as factories, because their areas come from the layout. The hand and the
// trick entrances outlive a rebuild: the view is their home, and holders in the current tree
// borrow them. No handler refreshes the screen itself; each changes the state and relies on the
// link made in the constructor.
constexpr QRgb kPdkAmber = 0xFFFFB020;
constexpr QRgb kPdkTeal = 0xFF14B8A6;
// QRgb is 0xAARRGGBB, so the leading F2 leaves this white about 95% opaque (242 of 255), while CC
// in the prompt ink below gives 80%.
constexpr QRgb kPdkPlain = 0xF2FFFFFF;
constexpr QRgb kPdkPlainInk = 0xFF1F2433;
constexpr QRgb kPdkPromptInk = 0xCCDCE6F7;
constexpr QRgb kPdkWarnInk = 0xFFFFD0D8;

// The parent may be null when the line goes straight into a plate's child list, as the status
// texts in actions() do.
PdkSuitText* pdkLine(const QString& text, double size, int weight, QRgb color, QWidget* parent,
                     Qt::Alignment alignment = Qt::AlignLeft)
{
    return new PdkSuitText(text, PdkTextStyle{size, weight, color, 0}, alignment, 1, true, parent);
}

// The content inside a plate with margins.
QWidget* pdkPlated(QRgb color, double radius, QMargins margins, const std::vector<QWidget*>& children, QWidget* parent)
{
    return new cards::CardsPlate({.color = color, .radius = radius, .margins = margins}, children, parent);
}

// Holds a widget that outlives the table's own rebuilds: when the table lets this holder go, the widget
// goes back to its home instead of with it.
class PdkKeeper final : public QWidget {
public:
    PdkKeeper(QWidget* kept, QWidget* home, QWidget* parent) : QWidget(parent), kept_(kept), home_(home)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        // setParent takes the widget out of whichever holder had it and also hides it, which is
        // why show() has to follow.
        kept->setParent(this);
        kept->move(0, 0);
        kept->show();
        // Takes the larger of hint and present size in each direction: a hint of 300x80 and a size
        // of 280x100 give 300x100. Later sizes reach the kept widget through resizeEvent.
        resize(kept->sizeHint().expandedTo(kept->size()));
    }
    // The hand-back has to happen in this body, since the QWidget destructor that runs after it
    // deletes whatever is still a child.
    ~PdkKeeper() override
    {
        // A newer holder may have taken the widget already.
        if (!kept_ || !home_ || kept_->parentWidget() != this) return;
        // The widget goes home hidden, so that it does not lie over the view's content until
        // another holder's constructor shows it.
        kept_->hide();
        kept_->setParent(home_);
    }
    // Once the kept widget is gone this is an invalid size, which Qt layouts read as no
    // recommendation.
    [[nodiscard]] QSize sizeHint() const override { return kept_ ? kept_->sizeHint() : QSize(); }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        if (kept_) kept_->resize(size());
    }

private:
    QPointer<QWidget> kept_;
    QPointer<QWidget> home_;
};

} // namespace

// An empty onPress means the action is not available now. With an onDisabledTap the button still
// takes clicks and reports them there; with neither it is disabled for Qt as well. Callers use
// this to switch a button off by passing an empty function.
PdkActionButton::PdkActionButton(const QString& text, std::function<void()> onPress, QRgb color, QRgb ink,
                                 std::function<void()> onDisabledTap, QWidget* parent)
    : QAbstractButton(parent), onPress_(std::move(onPress)), onDisabledTap_(std::move(onDisabledTap)), color_(color), ink_(ink)
{
    setText(text);
    setAccessibleName(text);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // A button drawn disabled with nothing to say on a tap is disabled for the keyboard and readers too.
    setEnabled(onPress_ || onDisabledTap_);
    // Only one of the two callbacks runs, and onPress_ has precedence, so a tap handler for the
    // disabled look can be passed along even when the action is available.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (onPress_) onPress_();
        else if (onDisabledTap_) onDisabledTap_();
    });
}

// Measures with the same size and weight that paintEvent draws with; changing the font in one
// place only would cut the label or leave it loose.
QSize PdkActionButton::sizeHint() const
{
    QFont shown = font();
    shown.setPointSizeF(15.5 * 0.75);
    shown.setWeight(QFont::ExtraBold);
    const int width = QFontMetrics(shown).horizontalAdvance(text()) + 36;
    // The 36 pixels of padding are already in width, and 78 is the floor: a 30 pixel label gives
    // 66 and so 78, a 60 pixel label gives 96.
    return {std::max(78, width), 44};
}

void PdkActionButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Leaves room for the edge, with one pixel more below: a 78x44 button gets a 76x41 box, whose
    // focus ring then has corners of radius 20.5.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -2);
    // The kit's stadium: a disabled one greyed but its label readable.
    cards::ddzPaintStadium(painter, box, color_, ink_, drawnEnabled(), 2, 40);
    // The label uses the pen that the stadium painter leaves behind. It must be read before the
    // focus ring sets its own pen, or a focused button would get a white label.
    const QPen ink = painter.pen();
    if (hasFocus()) {
        painter.setPen(QPen(QColor(255, 255, 255, 230), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(-0.5, -0.5, 0.5, 0.5), box.height() / 2, box.height() / 2);
    }
    QFont shown = font();
    shown.setPointSizeF(15.5 * 0.75);
    shown.setWeight(QFont::ExtraBold);
    painter.setFont(shown);
    painter.setPen(ink);
    painter.drawText(box, Qt::AlignCenter, text());
}

// Return and Enter become a click(), which takes the same path as a mouse click and does nothing
// on a disabled button. Other keys go to the base class, which handles Space.
void PdkActionButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

// The state is built from services_, not from the parameter, which has been moved from by then; so
// services_ must be declared before state_ in the class. The feedback pointer is dereferenced here
// and must not be null.
PdkOnlineView::PdkOnlineView(const GameOnlineContract& contract, PdkOnlineServices services, QWidget* parent)
    : GameOnlineView(parent), services_(std::move(services)),
      state_(new PdkOnlineState(contract, *services_.feedback, services_.clock, this))
{
    cards::rebuildOnChange(*this, QStringLiteral("pdk-online"), state_, [this] { rebuild(); });
}

PdkOnlineView::~PdkOnlineView()
{
    // The kept pieces go first, so that no holder hands them back to a view being taken down.
    delete hand_;
    // Deleting a kept widget clears the QPointer in its holder, so the holder's destructor finds
    // nothing to give back when the content goes later.
    for (auto& [seat, held] : slots_) delete held.widget;
}

void PdkOnlineView::setContract(const GameOnlineContract& contract) { state_->setContract(contract); }

// Takes the seat's accessible name at the time of the call as the fixed base, so the name must be
// set before. Each update is formatted from that base and not from the current name, so the
// seconds do not pile up.
void PdkOnlineView::speakSeconds(QWidget* seat, const std::optional<cards::DdzCountdown>& countdown) const
{
    if (!countdown) return;
    // While the ring runs the seat is read with its seconds, as the seconds pill shows them.
    const QString base = seat->accessibleName();
    cards::DdzClock* ticker = state_->ticker();
    const auto speak = [seat, base, ticker, countdown] {
        seat->setAccessibleName(QStringLiteral("%1, %2 seconds left").arg(base).arg(cards::cardsSecondsShown(countdown->remaining(ticker->now()))));
    };
    speak();
    // The seat is the connection's context, so the updates end when a rebuild deletes it; the new
    // seat gets its own connection with a new countdown.
    connect(ticker, &cards::DdzClock::changed, seat, speak);
}

// The shorter side decides: 600x900 counts as wide, 1280x560 does not.
bool PdkOnlineView::wide() const { return std::min(width(), height()) >= 600; }

void PdkOnlineView::rebuild()
{
    // The old content may still hold the hand and the trick entrances while the new tree is built.
    // Both orders work: a holder deleted early sends its widget home, and one deleted late sees
    // that the widget has another parent and leaves it alone.
    cards::retireContent(*this, content_);
    const VeradTokens& tokens = gameTokens(this);
    content_ = new QWidget(this);
    content_->setAutoFillBackground(true);
    QPalette palette = content_->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(tokens.canvas));
    content_->setPalette(palette);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    layout()->addWidget(content_);
    // Checked before anything below reads seats, counts or hands of the position; the page shown
    // instead offers the rules and the way out.
    if (state_->view().unavailable) {
        column->addWidget(unavailablePage());
        return;
    }
    const PdkView& v = state_->view();
    auto* top = new QWidget(content_);
    auto* topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(0, 0, 8, 0);
    // The callbacks hold a QPointer and test it, because one may still be called after the view is
    // gone.
    QPointer<PdkOnlineView> self(this);
    auto* bar = new GameTopBar(state_->contract().title, subtitle(), [self] {
        if (self) (void)showPdkRules(self);
    }, [self] {
        if (self) (void)showGameSettings(self, *self->services_.feedback);
    }, top);
    topRow->addWidget(bar, 1);
    // The button only switches auto-play on, so it is left out for a user whose seat already has
    // it; switching off is the banner's part. Spectators get neither.
    if (v.playing() && !state_->spectator() && !v.trusted[std::size_t(state_->me())]) {
        auto* trust = gameAutoPlayButton( state_->text(QStringLiteral("trust")),
                                         [](const VeradTokens& t) { return t.ink; }, [self] {
                                             if (self) self->state_->trust(true);
                                         }, top);
        trust->setObjectName(QStringLiteral("pdk-trust"));
        trust->setEnabled(!state_->busy());
        topRow->addWidget(trust);
    }
    column->addWidget(top);
    // The store may be null; the tip is then left out, as it is for spectators.
    if (!state_->spectator() && services_.store) {
        auto* tip = new GameCoachTip(QStringLiteral("paodekuai"), state_->text(QStringLiteral("tip")), services_.store, content_);
        column->addWidget(tip);
    }
    column->addWidget(table(), 1);
}

QWidget* PdkOnlineView::unavailablePage()
{
    auto* page = new QWidget(content_);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    QPointer<PdkOnlineView> self(this);
    column->addWidget(new GameTopBar(state_->contract().title, {}, [self] {
        if (self) (void)showPdkRules(self);
    }, {}, page));
    // The spare height is split 1 to 2 with the stretch at the end: of 300 free pixels 100 go
    // above the text and 200 below the button, so the block sits above the middle.
    column->addStretch(1);
    const VeradTokens& tokens = gameTokens(this);
    column->addWidget(pdkLine(state_->text(QStringLiteral("unavailable")), 16, 700, tokens.ink, page, Qt::AlignCenter));
    auto* leave = new PdkActionButton(state_->text(QStringLiteral("leave")), [self] {
        if (self && self->state_->contract().onLeave) self->state_->contract().onLeave();
    }, tokens.accentFill, tokens.onAccent, {}, page);
    leave->setObjectName(QStringLiteral("pdk-leave"));
    column->addWidget(leave, 0, Qt::AlignHCenter);
    column->addStretch(2);
    return page;
}

QWidget* PdkOnlineView::table()
{
    const PdkView& v = state_->view();
    const int me = state_->me();
    const bool spectator = state_->spectator();
    const std::vector<int> shown = state_->shownHand();
    // For a player this counts the shown hand, without the cards of a pending play: sending a pair
    // from ten cards lays out eight at once. It has to agree with what hand() draws, since the
    // layout's offsets are made for this count. A spectator gets the seat's count, and none once
    // play has ended.
    const int count = spectator ? (v.playing() ? v.handCounts[std::size_t(me)] : 0) : int(shown.size());
    // Seats run 0 to 2 and wrap around: for seat 2 the right neighbour is 0 and the left one is 1.
    const int right = (me + 1) % 3;
    const int left = (me + 2) % 3;
    auto* host = content_;
    PdkTableInputs inputs;
    inputs.handCount = count;
    inputs.dark = gameTokens(this).isDark();
    inputs.leftSeat = opponent(left, host);
    inputs.rightSeat = opponent(right, host);
    std::optional<QString> opener;
    if (v.playing() && v.firstPlay && v.spade3Seat) {
        // A spectator gets the name even when the opener sits at the near seat, since "you" would
        // be wrong there.
        opener = !spectator && *v.spade3Seat == me
                     ? state_->text(QStringLiteral("you_open"))
                     : state_->text(QStringLiteral("opens"), {{QStringLiteral("name"), state_->seatInfo(*v.spade3Seat).label}});
    }
    inputs.centerInfo = new PdkCenterInfo(opener, v.bombCount(), state_->text(QStringLiteral("bombs_n"), {{QStringLiteral("n"), v.bombCount()}}), host);
    inputs.actions = actions(host);
    inputs.seatChip = seatChip(spectator ? v.handCounts[std::size_t(me)] : int(shown.size()), host);
    // The offset tells the entrance from which side to come: negative x for the left seat,
    // positive x for the right one, and positive y, which is downwards in Qt, for the near seat.
    inputs.leftTrick = [this, left](const cards::DdzTrickArea& area, QWidget* parent) { return slot(left, area, {-50, -10}, parent); };
    inputs.rightTrick = [this, right](const cards::DdzTrickArea& area, QWidget* parent) { return slot(right, area, {50, -10}, parent); };
    inputs.middleTrick = [this, me](const cards::DdzTrickArea& area, QWidget* parent) { return slot(me, area, {0, 70}, parent); };
    inputs.hand = [this](const cards::DdzHandLayout& layout, QWidget* parent) { return hand(layout, parent); };
    inputs.effects = state_->effects();
    if (state_->toast()) {
        auto* toast = pdkPlated(0xE6151A22, 16, QMargins(16, 10, 16, 10),
                                {new PdkSuitText(*state_->toast(), PdkTextStyle{14, 700, 0xFFFFFFFF, 0}, Qt::AlignCenter, 3)}, host);
        toast->setObjectName(QStringLiteral("pdk-toast"));
        inputs.toast = toast;
    }
    // Null when there is nothing to show, as actions() can be too.
    inputs.banner = banner(host);
    if (v.playing()) inputs.tracker = new PdkTracker(v.unseenByRank(), state_->text(QStringLiteral("tracker")), host);
    return new PdkTableLayout(std::move(inputs), host);
}

QWidget* PdkOnlineView::opponent(int seat, QWidget* parent)
{
    const PdkView& v = state_->view();
    PdkSeatInputs inputs;
    inputs.seat = state_->seatInfo(seat);
    inputs.clock = state_->ticker();
    inputs.count = v.handCounts[std::size_t(seat)];
    inputs.reportText = state_->text(QStringLiteral("report_tag"));
    inputs.robot = v.trusted[std::size_t(seat)];
    inputs.active = v.playing() && v.turn == seat;
    // Exactly one card, and only during play; a seat left with one card at the end of the round is
    // not tagged.
    inputs.report = v.playing() && v.handCounts[std::size_t(seat)] == 1;
    inputs.opener = opens(seat);
    inputs.countdown = state_->countdownFor(seat);
    inputs.subtitle = subtitleOf(seat);
    inputs.avatarSize = wide() ? 58 : 46;
    // Copied before inputs is moved into the seat view, because speakSeconds needs the countdown
    // afterwards.
    const std::optional<cards::DdzCountdown> countdown = inputs.countdown;
    auto* view = new PdkSeatView(std::move(inputs), parent);
    view->setObjectName(QStringLiteral("pdk-seat-view-") + QString::number(seat));
    speakSeconds(view, countdown);
    return view;
}

// The count serves only the last-card tag. For a player it is the shown hand's size, so the tag
// appears as soon as a pending play leaves one card, without waiting for the next position.
QWidget* PdkOnlineView::seatChip(int count, QWidget* parent)
{
    const PdkView& v = state_->view();
    const int me = state_->me();
    const VeradTokens& tokens = gameTokens(this);
    auto* chip = new QWidget(parent);
    chip->setObjectName(QStringLiteral("pdk-my-seat"));
    chip->setAttribute(Qt::WA_TranslucentBackground);
    PdkAvatarInputs avatar;
    avatar.face = state_->seatInfo(me).avatar;
    avatar.size = wide() ? 50 : 40;
    avatar.clock = state_->ticker();
    avatar.countdown = state_->countdownFor(me);
    avatar.active = v.playing() && v.turn == me;
    avatar.robot = v.trusted[std::size_t(me)];
    avatar.opener = opens(me);
    auto* picture = new PdkAvatar(std::move(avatar), chip);
    auto* names = new QWidget(chip);
    names->setAttribute(Qt::WA_TranslucentBackground);
    auto* texts = new QVBoxLayout(names);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    const QString name = state_->spectator() ? state_->seatInfo(me).label : gameText(this, QStringLiteral("you"));
    const QRgb light = 0xFFFFFFFF;
    static_cast<void>(tokens);
    texts->addWidget(pdkLine(name, 13, 800, light, names));
    if (const std::optional<QString> sub = subtitleOf(me)) texts->addWidget(pdkLine(*sub, 12, 700, 0xCCFFFFFF, names));
    // The spectator's near hand is face down, so its size is given as a number here; a player sees
    // the own cards.
    if (state_->spectator() && v.playing()) texts->addWidget(new cards::DdzCountPill(v.handCounts[std::size_t(me)], false, names), 0, Qt::AlignLeft);
    if (v.playing() && count == 1) texts->addWidget(new PdkReportTag(state_->text(QStringLiteral("report_tag")), names), 0, Qt::AlignLeft);
    // The spade-3 badge stands out at the picture's top right.
    const PdkSpade3Badge* badge = picture->badge();
    // The badge's box is shifted by the badge's position before use, and an empty rectangle stands
    // for no badge. toAlignedRect rounds outwards, so edges at 10.4 and 50.2 become 10 and 51 and
    // no part is cut off.
    cards::cardsLayOutSeatChip(chip, picture, picture->box().toAlignedRect(), names,
                               badge ? badge->box().translated(badge->pos()).toAlignedRect() : QRect());
    // Must come before speakSeconds, which reads this name as its base.
    chip->setAccessibleName(name);
    speakSeconds(chip, state_->countdownFor(me));
    chip->adjustSize();
    return chip;
}

// Shown only to a player whose seat is on auto-play in a round that is not finished. While another
// action is on its way the button gets an empty callback and is disabled.
QWidget* PdkOnlineView::banner(QWidget* parent)
{
    const PdkView& v = state_->view();
    if (state_->spectator() || !v.trusted[std::size_t(state_->me())] || v.finished()) return nullptr;
    QPointer<PdkOnlineView> self(this);
    auto* take = new PdkActionButton(state_->text(QStringLiteral("untrust")),
                                     state_->busy() ? std::function<void()>() : [self] {
                                         if (self) self->state_->trust(false);
                                     },
                                     0xFFFFFFFF, 0xFF4F46E5);
    take->setObjectName(QStringLiteral("pdk-untrust"));
    // The text wraps to two lines beside the button on a narrow table.
    auto* line = new PdkSuitText(state_->text(QStringLiteral("trusted_banner")), PdkTextStyle{13.5, 700, 0xFFFFFFFF, 0}, Qt::AlignLeft, 2, true);
    // The text is at most 250 pixels wide: a hint of 180 stays 180, while 320 becomes 250 and the
    // height is then asked for that width, so the wrapped line fits.
    const int inner = std::min(line->sizeHint().width(), 250);
    take->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    line->setFixedSize(inner, line->heightForWidth(inner));
    return pdkPlated(0xE64F46E5, 22, QMargins(14, 6, 6, 6), {line, take}, parent);
}

// A total of 0 is left out while the first round is running, as nothing has been scored yet. From
// round 2 on, or once the round is finished, 0 is a real score and is shown.
std::optional<QString> PdkOnlineView::subtitleOf(int seat) const
{
    const PdkView& v = state_->view();
    const int total = v.totals[std::size_t(seat)];
    if (v.round == 1 && !v.finished() && total == 0) return std::nullopt;
    return cards::cardsSignedText(total);
}

QString PdkOnlineView::subtitle() const
{
    const PdkView& v = state_->view();
    QStringList parts{state_->text(QStringLiteral("round_n"), {{QStringLiteral("n"), v.round}})};
    if (state_->spectator()) {
        parts << state_->text(QStringLiteral("spectating"));
    } else {
        const int total = v.totals[std::size_t(state_->me())];
        if (!(v.round < 2 && !v.finished() && total == 0))
            parts << state_->text(QStringLiteral("total_n"), {{QStringLiteral("n"), cards::cardsSignedText(total)}});
    }
    return parts.join(QStringLiteral(" · "));
}

bool PdkOnlineView::opens(int seat) const
{
    const PdkView& v = state_->view();
    // An empty spade3Seat equals no seat number, so an unknown opener marks nobody.
    return v.playing() && v.firstPlay && v.spade3Seat == seat;
}

// Marks the cards the player has to mind on the own turn. The opening card comes first; if it is
// not in the shown hand, the top-card duty is tried next. Outside the own turn, or while a play or
// pass is pending, nothing glows.
std::set<int> PdkOnlineView::glow(const std::vector<int>& shown) const
{
    const PdkView& v = state_->view();
    if (!state_->myPlayTurn()) return {};
    if (v.firstPlay && std::ranges::find(shown, kPdkSpade3) != shown.end()) return {kPdkSpade3};
    if (v.mustTop(state_->me()) && !shown.empty()) {
        const int top = pdkTopRank(shown);
        std::set<int> glowing;
        // All cards of the top rank glow, not just one: with ranks 5, 9 and 9 both nines are
        // marked.
        for (int card : shown)
            if (pdkRank(card) == top) glowing.insert(card);
        return glowing;
    }
    return {};
}

QWidget* PdkOnlineView::hand(const cards::DdzHandLayout& layout, QWidget* parent)
{
    const PdkView& v = state_->view();
    if (state_->spectator()) return faceDownHand(layout, v.playing() ? v.handCounts[std::size_t(state_->me())] : 0, parent);
    const std::vector<int> shown = state_->shownHand();
    cards::DdzHandInputs inputs;
    inputs.cards = shown;
    inputs.selected = state_->picked();
    inputs.layout = layout;
    // The handlers capture the state and not the tree around them, because the hand widget lives
    // on through rebuilds. The view's destructor deletes the hand first.
    PdkOnlineState* state = state_;
    // After the round the remaining cards stay visible but can no longer be picked.
    if (!v.finished()) {
        inputs.onTap = [state](int card) { state->tapCard(card); };
        inputs.onSwipe = [state](const std::vector<int>& cards) { state->swipe(cards); };
    }
    // The flick is bound only on the own turn, though cards can be picked ahead of it. The inputs
    // are set anew in each rebuild, so the binding follows the turn.
    if (state_->myPlayTurn()) inputs.onFlick = [state] { state->play(); };
    inputs.dealSerial = state_->dealSerial();
    inputs.glow = glow(shown);
    inputs.label = state_->text(QStringLiteral("hand_label"), {{QStringLiteral("n"), int(shown.size())},
                                                               {QStringLiteral("s"), int(state_->picked().size())}});
    // The existing widget gets new inputs instead of being replaced, so what it keeps itself is
    // not lost when the table around it is rebuilt.
    if (hand_) hand_->setInputs(std::move(inputs));
    else hand_ = new cards::DdzHandView(std::move(inputs), this);
    hand_->setObjectName(QStringLiteral("pdk-hand"));
    return new PdkKeeper(hand_, this, parent);
}

QWidget* PdkOnlineView::faceDownHand(const cards::DdzHandLayout& layout, int count, QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setAttribute(Qt::WA_TranslucentBackground);
    // The box takes the layout's size even with no cards, so an empty hand keeps its place on the
    // table.
    box->setFixedSize(layout.size.toSize());
    if (count >= 1) {
        // The layout may have fewer places than the count, and the smaller number keeps the index
        // within its offsets. The accessible name below still tells the full count.
        const int shown = std::min<int>(count, int(layout.offsets.size()));
        for (int index = 0; index < shown; ++index) {
            auto* card = new cards::DdzCard(0, layout.cardWidth, false, true, box);
            card->move(layout.offsets[std::size_t(index)].toPoint());
        }
        box->setObjectName(QStringLiteral("pdk-spectator-hand"));
        box->setAccessibleName(state_->text(QStringLiteral("hand_label"), {{QStringLiteral("n"), count}, {QStringLiteral("s"), 0}}));
    }
    return box;
}

// Picks what a seat's slot shows, in this order: cards revealed at the end, the user's pending
// play, the pending pass, a notice for the seat on turn, the seat's latest entry. A key identifies
// the content: the same key keeps the widget on screen, a new key brings a new entrance. Content
// is built without a parent until that is decided.
QWidget* PdkOnlineView::slot(int seat, const cards::DdzTrickArea& area, QPointF offset, QWidget* parent)
{
    const PdkView& v = state_->view();
    // For a spectator the near seat is isMe but not own, so its remaining cards are revealed like
    // those of the other two seats.
    const bool own = !state_->spectator() && seat == state_->me();
    const bool isMe = seat == state_->me();
    const QPointF alignment = isMe ? QPointF(0.5, 1) : (seat == (state_->me() + 2) % 3 ? QPointF(0, 0) : QPointF(1, 0));
    QWidget* content = nullptr;
    QString key;
    std::optional<PdkTrickEntry> entry;
    // A seat with no cards left has nothing to reveal and falls through to its latest entry, so
    // the winning play stays on the table.
    if (v.finished() && !own && v.revealed && !(*v.revealed)[std::size_t(seat)].empty()) {
        const std::vector<int>& left = (*v.revealed)[std::size_t(seat)];
        const cards::DdzTrickArea::Fit fit = area.fit(int(left.size()), 40);
        content = new cards::DdzPlayedCards(left, fit.cardWidth, state_->text(QStringLiteral("remaining_cards")), area.alignment, fit.perRow);
        QStringList ids;
        for (int card : left) ids << QString::number(card);
        // The key lists the cards, such as rev3,17, so the entrance does not run again while the
        // same cards are shown.
        key = QStringLiteral("rev") + ids.join(QLatin1Char(','));
        content->setWindowOpacity(0.92);
    } else if (isMe && state_->pendingPlay()) {
        const std::vector<int>& cards = *state_->pendingPlay();
        // v.hand still contains the pending cards, so equal sizes mean that the play empties the
        // hand, and pdkKind is told so.
        entry = PdkTrickEntry{seat, cards, pdkKind(cards, cards.size() == v.hand.size())};
    } else if (isMe && state_->pendingPass()) {
        entry = PdkTrickEntry{seat, std::nullopt, std::nullopt};
    } else if (v.playing() && v.turn == seat) {
        // The seat on turn does not show its earlier entry: without a bubble or notice the slot is
        // empty. The top-card notice also needs a possible play, since a user who can only pass
        // has no choice to be warned about.
        if (state_->autoTurn(seat)) {
            content = new cards::DdzBubble(state_->text(QStringLiteral("thinking_bot")), cards::DdzBubbleTone::plain, std::nullopt, alignment);
            key = QStringLiteral("think");
        } else if (own && state_->myPlayTurn() && v.mustTop(seat) && !v.hintsFor(seat).empty()) {
            content = mustTopNotice(area.size.width(), nullptr);
            key = QStringLiteral("must-top");
        }
    } else if (const PdkTrickEntry* latest = v.trickOf(seat)) {
        entry = *latest;
    }
    if (!content && entry) {
        if (!entry->cards) {
            content = new cards::DdzBubble(state_->text(QStringLiteral("pass")), cards::DdzBubbleTone::plain, std::nullopt, alignment);
            // The number is the trick's length, so a bubble keyed pass2 is replaced by a new one
            // keyed pass3 once the trick has three entries.
            key = QStringLiteral("pass") + QString::number(v.trick.size());
        } else {
            const std::vector<int> sorted = pdkSortPlayed(*entry->cards);
            // The card width to start the fit from. On a narrow table the area must be higher than
            // 150 for the middle pair: at exactly 150 the near seat starts from 58, at 151 from
            // 62.
            const double start = wide() ? (isMe ? 74 : 68) : area.size.height() > 150 ? (isMe ? 62 : 56) : (isMe ? 58 : 50);
            const cards::DdzTrickArea::Fit fit = area.fit(int(sorted.size()), start);
            // An entry without a combination is classified from its cards. If that gives nothing
            // either, the cards are shown without a label, just as singles and pairs are.
            const std::optional<PdkCombo> combo = entry->combo ? entry->combo : pdkKind(sorted, false);
            std::optional<QString> label;
            if (combo && combo->type != "single" && combo->type != "pair") label = pdkTypeName(this, QString::fromStdString(combo->type));
            content = new cards::DdzPlayedCards(sorted, fit.cardWidth, label, area.alignment, fit.perRow);
            key = QString::fromStdString(entry->key());
        }
    }
    if (!content) {
        if (const auto held = slots_.find(seat); held != slots_.end()) {
            if (held->second.widget) held->second.widget->deleteLater();
            // Forgetting the slot also forgets its key, so the same content coming back later
            // enters anew.
            slots_.erase(held);
        }
        auto* empty = new QWidget(parent);
        empty->setAttribute(Qt::WA_TranslucentBackground);
        return empty;
    }
    HeldSlot& held = slots_[seat];
    // The same entry keeps its entrance (and the cards it was drawn with) until the slot shows another.
    if (held.widget && held.key == key) {
        // The content just built is not needed and has no parent yet, so nothing else would delete
        // it.
        delete content;
        return new PdkKeeper(held.widget, this, parent);
    }
    if (held.widget) held.widget->deleteLater();
    // The view is the parent from the start and the home named to the holder, so the entrance
    // survives when the table around it is taken down.
    auto* enter = new cards::DdzEnter(key, offset, content, this);
    held = HeldSlot{key, enter};
    return new PdkKeeper(enter, this, parent);
}

QWidget* PdkOnlineView::mustTopNotice(double width, QWidget* parent)
{
    const QString rank = QString::fromStdString(cards::ddzRankLabel(pdkTopRank(state_->view().hand)));
    const QString text = state_->text(QStringLiteral("must_top_banner"),
                                      {{QStringLiteral("name"), state_->seatInfo((state_->me() + 1) % 3).label}, {QStringLiteral("rank"), rank}});
    // Wrapped within the slot: the text takes the slot's width less the plate's margins.
    auto* line = new PdkSuitText(text, PdkTextStyle{13, 800, 0xFFFFFFFF, 0}, Qt::AlignCenter, 2);
    // The 24 is the plate's margin of 12 on both sides and has to change with it. A slot of 200
    // with a hint of 260 gives 176; a slot of 50 would leave 26 and is raised to 40.
    const int inner = std::max(40, std::min(line->sizeHint().width(), int(width) - 24));
    line->setFixedSize(inner, line->heightForWidth(inner));
    QWidget* notice = pdkPlated(0xF2E11D48, 14, QMargins(12, 8, 12, 8), {line}, parent);
    notice->setObjectName(QStringLiteral("pdk-must-top"));
    return notice;
}

// Gives the controls for the present moment, or null for none. The order of the checks matters: a
// lost connection hides everything else, even for spectators and after the round, and a seat on
// auto-play has no buttons until the round is finished.
QWidget* PdkOnlineView::actions(QWidget* parent)
{
    const PdkView& v = state_->view();
    const int me = state_->me();
    QPointer<PdkOnlineView> self(this);
    PdkOnlineState* state = state_;
    const auto status = [&](const QString& text) {
        return pdkPlated(0x47000000, 16, QMargins(14, 6, 14, 6), {pdkLine(text, 13.5, 700, 0xFFEFF3FA, nullptr)}, parent);
    };
    if (!state_->contract().live) return status(gameText(this, QStringLiteral("reconnecting")));
    if (state_->spectator()) return spectatorActions(parent);
    if (v.trusted[std::size_t(me)] && !v.finished()) return nullptr;
    const bool acting = state_->busy();
    if (!v.playing()) {
        std::vector<QWidget*> buttons;
        auto* results = new PdkActionButton(state_->text(QStringLiteral("show_result")), [state] { state->openResult(); }, kPdkPlain, kPdkPlainInk);
        results->setObjectName(QStringLiteral("pdk-result"));
        buttons.push_back(results);
        // After a forfeit there is no rematch, and the second button leaves the table instead.
        if (v.reason != "forfeit") {
            const bool asked = v.rematch[std::size_t(me)];
            // Counts the seats that have not asked yet: with true, false, true the label says 1.
            const int waiting = int(std::ranges::count(v.rematch, false));
            const QString label = asked ? state_->text(QStringLiteral("rematch_wait_n"), {{QStringLiteral("n"), waiting}})
                                        : gameText(this, QStringLiteral("rematch"));
            auto* again = new PdkActionButton(label, acting || asked ? std::function<void()>() : [state] { state->rematch(); },
                                              kPdkAmber, kPdkPlainInk);
            again->setObjectName(QStringLiteral("pdk-rematch"));
            buttons.push_back(again);
        } else {
            auto* back = new PdkActionButton(gameText(this, QStringLiteral("back")), [self] {
                if (self && self->state_->contract().onLeave) self->state_->contract().onLeave();
            }, kPdkAmber, kPdkPlainInk);
            back->setObjectName(QStringLiteral("pdk-back"));
            buttons.push_back(back);
        }
        // The plate is fully transparent and without margins; it only puts the buttons in a row.
        return pdkPlated(0x00000000, 0, QMargins(0, 0, 0, 0), buttons, parent);
    }
    if (!state_->myPlayTurn()) {
        // Here an own turn means that a play or pass is already on its way, so no buttons are
        // offered a second time.
        if (!v.turn || *v.turn == me) return nullptr;
        return status(state_->text(QStringLiteral("wait_play"), {{QStringLiteral("name"), state_->seatInfo(*v.turn).label}}));
    }
    const std::vector<PdkIds> hints = v.hintsFor(me);
    const bool leading = !v.last || v.last->seat == me;
    // With nothing to beat the last play, passing is the only move, so a single button does it and
    // hint and play are left out. It has the same object name as the ordinary pass button.
    if (!leading && hints.empty()) {
        auto* cant = new PdkActionButton(state_->text(QStringLiteral("cant_beat")), acting ? std::function<void()>() : [state] { state->pass(); },
                                         kPdkAmber, kPdkPlainInk);
        cant->setObjectName(QStringLiteral("pdk-pass"));
        return withClock({cant}, state_->text(QStringLiteral("nothing_beats")), false, parent);
    }
    const std::optional<std::pair<QString, bool>> shownPrompt = prompt();
    std::vector<QWidget*> buttons;
    if (!leading) {
        // Reached only when some play would beat the last one, so pass is drawn disabled. A tap
        // still goes to the state, which decides what to do with it, unless another action is
        // under way.
        auto* pass = new PdkActionButton(state_->text(QStringLiteral("pass")), {}, kPdkPlain, kPdkPlainInk, [state] {
            if (!state->busy()) state->pass();
        });
        pass->setObjectName(QStringLiteral("pdk-pass"));
        buttons.push_back(pass);
    }
    auto* hint = new PdkActionButton(state_->text(QStringLiteral("hint")), acting ? std::function<void()>() : [state] { state->hint(); },
                                     kPdkTeal, 0xFFFFFFFF);
    hint->setObjectName(QStringLiteral("pdk-hint"));
    buttons.push_back(hint);
    const bool playable = !acting && state_->check().status == PdkSelectionStatus::ok;
    // With a selection that does not pass the check the button looks disabled, but a tap still
    // calls play() so that the state can respond. With nothing picked the tap is ignored.
    auto* play = new PdkActionButton(state_->text(QStringLiteral("play")), playable ? std::function<void()>([state] { state->play(); }) : std::function<void()>(),
                                     kPdkAmber, kPdkPlainInk, [state] {
                                         if (!state->busy() && !state->picked().empty()) state->play();
                                     });
    play->setObjectName(QStringLiteral("pdk-play"));
    buttons.push_back(play);
    return withClock(buttons, shownPrompt ? shownPrompt->first : QString(), shownPrompt && shownPrompt->second, parent);
}

// The flag is true only for the reason why a selection cannot be played, and withClock then draws
// the line heavier and in the warning colour.
std::optional<std::pair<QString, bool>> PdkOnlineView::prompt() const
{
    const PdkView& v = state_->view();
    if (!state_->myPlayTurn()) return std::nullopt;
    const bool leading = !v.last || v.last->seat == state_->me();
    if (!leading && v.hintsFor(state_->me()).empty()) return std::make_pair(state_->text(QStringLiteral("nothing_beats")), false);
    // An empty selection is not treated as an error, so the turn begins with the neutral text and
    // not with a warning.
    const std::optional<QString> reason = state_->picked().empty() ? std::nullopt : state_->reasonText(state_->check());
    if (reason) return std::make_pair(*reason, true);
    // The round's first play comes before leading: the opener leads too, but gets the text for the
    // opening.
    const QString key = v.firstPlay ? QStringLiteral("your_first") : leading ? QStringLiteral("your_lead") : QStringLiteral("your_follow");
    return std::make_pair(state_->text(key), false);
}

QWidget* PdkOnlineView::spectatorActions(QWidget* parent)
{
    const PdkView& v = state_->view();
    PdkOnlineState* state = state_;
    QPointer<PdkOnlineView> self(this);
    if (!v.playing()) {
        auto* results = new PdkActionButton(state_->text(QStringLiteral("show_result")), [state] { state->openResult(); }, kPdkPlain, kPdkPlainInk);
        results->setObjectName(QStringLiteral("pdk-result"));
        auto* back = new PdkActionButton(gameText(this, QStringLiteral("back")), [self] {
            if (self && self->state_->contract().onLeave) self->state_->contract().onLeave();
        }, kPdkAmber, kPdkPlainInk);
        back->setObjectName(QStringLiteral("pdk-back"));
        return pdkPlated(0x00000000, 0, QMargins(0, 0, 0, 0), {results, back}, parent);
    }
    std::vector<QWidget*> row{new GameSpectatorChip(state_->text(QStringLiteral("spectating")))};
    if (v.turn)
        row.push_back(pdkPlated(0x47000000, 16, QMargins(14, 6, 14, 6),
                                {pdkLine(state_->text(QStringLiteral("wait_play"), {{QStringLiteral("name"), state_->seatInfo(*v.turn).label}}),
                                         13.5, 700, 0xFFEFF3FA, nullptr)},
                                nullptr));
    return pdkPlated(0x00000000, 0, QMargins(0, 0, 0, 0), row, parent);
}

// Takes over the buttons, which arrive without a parent, and puts the prompt under them. The
// prompt line is created even for an empty text, so pdk-prompt can be found in the box either way.
QWidget* PdkOnlineView::withClock(const std::vector<QWidget*>& buttons, const QString& promptText, bool warn, QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* row = new QHBoxLayout();
    row->setSpacing(8);
    row->addStretch(1);
    // There is no pill once the user has played or passed, because the own countdown is hidden
    // from then on.
    if (const std::optional<cards::DdzCountdown> countdown = state_->countdownFor(state_->me()))
        row->addWidget(new cards::DdzSecondsPill(*countdown, state_->ticker(), box));
    for (QWidget* button : buttons) {
        button->setParent(box);
        row->addWidget(button);
    }
    row->addStretch(1);
    column->addLayout(row);
    auto* line = new PdkSuitText(promptText, PdkTextStyle{12, warn ? 800 : 600, warn ? kPdkWarnInk : kPdkPromptInk, 0}, Qt::AlignCenter, 1, true, box);
    line->setObjectName(QStringLiteral("pdk-prompt"));
    line->setAccessibleName(promptText);
    column->addWidget(line);
    box->adjustSize();
    return box;
}

// P and H count only without modifiers, so combinations such as Ctrl+P go on to the base class.
// Both keys are used up even when they do nothing, as with P and no card picked, or H outside the
// own turn.
void PdkOnlineView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_P && event->modifiers() == Qt::NoModifier) {
        if (!state_->picked().empty()) state_->play();
        return;
    }
    if (event->key() == Qt::Key_H && event->modifiers() == Qt::NoModifier) {
        if (state_->myPlayTurn() && !state_->busy()) state_->hint();
        return;
    }
    GameOnlineView::keyPressEvent(event);
}

// The pointers in the services are kept by the views made from them, so the feedback and a given
// store must live longer than those views.
void registerPdkOnlineView(GameOnlineViews& views, PdkOnlineServices services)
{
    addGameOnlineView<PdkOnlineView>(views, QStringLiteral("paodekuai"), std::move(services));
}

} // namespace kavo::paodekuai
