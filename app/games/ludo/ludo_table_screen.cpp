// The ludo table's screen: the top bar, the body in its wide or compact layout with the four seat
// corners, the board with its toast and auto-play banner, the own tray and the prompt line.
#include "games/ludo/ludo_table.h"

#include "base/async.h"
#include "games/ludo/ludo_board.h"
#include "games/ludo/ludo_board_painter.h"
#include "games/ludo/ludo_rules_sheet.h"
#include "games/ludo/ludo_scene.h"
#include "games/ludo/ludo_settings.h"
#include "games/ludo/ludo_strings.h"
#include "games/ludo/ludo_table_layout.h"
#include "games/ludo/ludo_table_tray.h"
#include "games/shell/game_bars.h"
#include "games/shell/game_rounded_fill.h"
#include "games/shell/game_sheet.h"
#include "games/shell/game_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace kavo::ludo {
namespace {

// Takes the key as a plain Latin-1 literal, so callers can pick one with a conditional expression,
// as status() does with pick_plane and roll.
QString screenWord(const QWidget* context, const char* key, const GameTextArgs& args = {})
{
    return ludoText(context, QString::fromLatin1(key), args);
}

// The indigo auto-play pill: a robot, the words and the button that ends it.
class LudoAutoBanner final : public QWidget {
public:
    explicit LudoAutoBanner(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter canvas(this);
        // Half the height as radius keeps both ends fully round, whatever height the wrapped
        // sentence gives the banner.
        gameFillRounded(canvas, QRectF(rect()), QColor::fromRgba(0xE64F46E5), height() / 2.0);
        paintLudoRobot(canvas, QRectF(12, (height() - 16) / 2.0, 16, 16), Qt::white);
    }
};

} // namespace

// Builds the widgets once and leaves the changing content to refresh(), which does nothing until
// board_ exists. The top bar, the tip and body_ stand in a column layout; the children of body_
// get no layout here and are placed by hand in placeBody().
void LudoTableView::buildScreen()
{
    // The callbacks below hold this weak pointer and test it first, so one that fires after the
    // table is gone does nothing.
    const QPointer<LudoTableView> self(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 12);
    column->setSpacing(8);
    auto* bar = new QHBoxLayout;
    // The round buttons stand edge to edge (each keeps its own padding), so the bar's one-line subtitle keeps
    // the room for the set's name and the player's colour.
    bar->setSpacing(0);
    // The rules of the set the shown match plays.
    topBar_ = new GameTopBar(in_.title, QString(), [self] {
        if (self) fireAndForget(showLudoRules(self, QString::fromStdString(self->view_.rule)), "the ludo rules");
    }, {}, this);
    bar->addWidget(topBar_, 1);
    trustButton_ = gameAutoPlayButton( screenWord(this, "trust"), [](const VeradTokens& t) { return t.ink; },
                                      [self] { if (self) self->trust(true); }, this);
    trustButton_->setObjectName(QStringLiteral("ludo-trust"));
    bar->addWidget(trustButton_);
    gear_ = new GameIconButton(VeradGlyph::sliders, gameText(this, QStringLiteral("settings")), [](const VeradTokens& t) { return t.ink; },
                               [self] { if (self) self->openSettings(); }, this);
    gear_->setObjectName(QStringLiteral("ludo-settings"));
    bar->addWidget(gear_);
    more_ = new GameIconButton(VeradGlyph::more, screenWord(this, "resign"), [](const VeradTokens& t) { return t.ink; },
                               [self] { if (self) fireAndForget(self->resign(), "the ludo resignation"); }, this);
    more_->setObjectName(QStringLiteral("ludo-more"));
    bar->addWidget(more_);
    column->addLayout(bar);
    // Without a store there is no tip, which is why placeBody() tests tip_ before using it.
    if (in_.store) {
        tip_ = new GameCoachTip(QStringLiteral("ludo"), ludoText(this, QStringLiteral("tip")), in_.store, this);
        tip_->setObjectName(QStringLiteral("ludo-tip"));
        column->addWidget(tip_);
    }

    body_ = new LudoTableBody([self] { if (self) self->placeBody(); }, this);
    column->addWidget(body_, 1);

    // Empty inputs for now: refresh() builds the real ones from the view.
    LudoBoardInputs boardInputs;
    board_ = new LudoBoardView(*scene_, boardInputs, clock_, body_);
    board_->setObjectName(QStringLiteral("ludo-board"));

    // A seat outside 0..3 is clamped, so the tray has a die to point at even for a watcher;
    // placeBody() shows the tray just to a seated player in a running match.
    tray_ = new LudoTray(&scene_->die(std::clamp(in_.mySeat, 0, 3)), [self] { if (self) self->roll(); }, body_);
    spectator_ = new GameSpectatorChip(screenWord(this, "spectating"), body_);

    promptBox_ = new QWidget(body_);
    auto* promptRow = new QHBoxLayout(promptBox_);
    promptRow->setContentsMargins(0, 0, 0, 0);
    promptRow->setSpacing(8);
    prompt_ = new QLabel(promptBox_);
    prompt_->setObjectName(QStringLiteral("ludo-prompt"));
    prompt_->setWordWrap(true);
    prompt_->setAlignment(Qt::AlignCenter);
    prompt_->setMinimumHeight(20);
    QFont bold = prompt_->font();
    bold.setBold(true);
    prompt_->setFont(bold);
    promptRow->addWidget(prompt_, 1);
    buttons_ = new QHBoxLayout;
    buttons_->setSpacing(8);
    promptRow->addLayout(buttons_);

    toastLabel_ = new QLabel(body_);
    toastLabel_->setObjectName(QStringLiteral("ludo-toast"));
    // The toast lies over the middle of the board; taps on it go through to the pieces below.
    toastLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
    toastLabel_->setAlignment(Qt::AlignCenter);
    toastLabel_->setWordWrap(true);
    toastLabel_->setStyleSheet(QStringLiteral("QLabel { color: white; font-weight: bold; background: rgba(21, 26, 34, 230);"
                                              " border-radius: 12px; padding: 10px 16px; }"));
    toastLabel_->hide();

    auto* banner = new LudoAutoBanner(body_);
    banner->setObjectName(QStringLiteral("ludo-banner"));
    auto* bannerRow = new QHBoxLayout(banner);
    // The left margin of 34 keeps the words clear of the robot, which paintEvent draws from x = 12
    // to 28.
    bannerRow->setContentsMargins(34, 6, 6, 6);
    bannerRow->setSpacing(10);
    auto* bannerText = new QLabel(screenWord(this, "trusted_banner"), banner);
    bannerText->setStyleSheet(QStringLiteral("QLabel { color: white; font-weight: 600; }"));
    // On a narrow board the sentence wraps whole beside its button.
    bannerText->setWordWrap(true);
    bannerRow->addWidget(bannerText, 1);
    bannerText_ = bannerText;
    untrust_ = gameSheetButton(screenWord(this, "untrust"), QStringLiteral("ludo-untrust"), false, banner);
    untrust_->setStyleSheet(QStringLiteral("QPushButton { background: white; color: #4F46E5; border-radius: 14px; padding: 4px 14px;"
                                           " font-weight: bold; }"));
    connect(untrust_, &QPushButton::clicked, this, [self] { if (self) self->trust(false); });
    bannerRow->addWidget(untrust_);
    banner_ = banner;
    banner_->hide();
}

// The seat the screen presents as on turn. While the scene is busy this is the seat of its current
// step, not view_.turn, so panels, board and prompt agree with what is being played out. It is
// empty after the match and when a busy scene has no current step.
std::optional<int> LudoTableView::shownTurn() const
{
    if (scene_->idle()) return view_.isFinished() ? std::nullopt : view_.turn;
    return scene_->current() ? std::optional(scene_->current()->seat) : std::nullopt;
}

LudoSeatMood LudoTableView::mood(int seat) const
{
    return ludoMood(view_, seat, shownTurn());
}

QString LudoTableView::status(int seat) const
{
    switch (mood(seat)) {
    case LudoSeatMood::retired: return screenWord(this, "retired");
    case LudoSeatMood::finished: return screenWord(this, "rank_n", {{QStringLiteral("n"), QString::number(view_.rankOf(seat).value_or(0))}});
    case LudoSeatMood::autoPlay: return screenWord(this, "auto_label");
    case LudoSeatMood::thinking: return screenWord(this, "thinking");
    case LudoSeatMood::turn:
        // While the scene is still busy the seat on turn shows its home count like an idle one;
        // the call to roll or pick comes once the scene is idle.
        if (scene_->idle())
            return seat == in_.mySeat ? gameText(this, QStringLiteral("your_move"))
                                      : screenWord(this, view_.phase == "select" ? "pick_plane" : "roll");
        break;
    case LudoSeatMood::idle: break;
    }
    // A seat that homeCounts does not cover counts as having no piece home.
    const int home = seat >= 0 && std::size_t(seat) < view_.homeCounts.size() ? view_.homeCounts[std::size_t(seat)] : 0;
    return screenWord(this, "home_n", {{QStringLiteral("n"), QString::number(home)}});
}

// Null for a seat out of range, without a panel yet, or with a hidden one. The last test matters
// because refreshPanels() hides the panel of a seat that is not in play and keeps the object.
LudoSeatPanel* LudoTableView::panel(int seat) const
{
    if (seat < 0 || seat > 3 || panels_[std::size_t(seat)] == nullptr || panels_[std::size_t(seat)]->isHidden()) return nullptr;
    return panels_[std::size_t(seat)];
}

// Reads view_.turn and not shownTurn(), so it names the seat of the latest view even while the
// scene is busy. Empty when a running match has no seat on turn.
QString LudoTableView::turnText() const
{
    if (view_.isFinished()) return screenWord(this, "game_over");
    if (!view_.turn) return {};
    if (*view_.turn == in_.mySeat) return gameText(this, QStringLiteral("your_move"));
    return screenWord(this, "turn_of", {{QStringLiteral("name"), seatLabel(*view_.turn)}});
}

// Joins the parts that apply: a seated player in round 2 of a version 2 match gets the rule's
// name, the own colour and the round. The first round is not mentioned.
QString LudoTableView::subtitle() const
{
    QStringList parts{screenWord(this, view_.rule == "flight" ? "rule_flight" : "rule_ludo")};
    if (!view_.isV2) parts << screenWord(this, "legacy");
    if (seated())
        parts << screenWord(this, "you_are", {{QStringLiteral("c"), ludoColourName(this, QString::fromStdString(view_.colourName(in_.mySeat)))}});
    else parts << screenWord(this, "spectating");
    if (view_.round > 1) parts << screenWord(this, "round_n", {{QStringLiteral("n"), QString::number(view_.round)}});
    return parts.join(QStringLiteral(" · "));
}

// Tells whether the latest move was the player's own and captured something or reached the goal,
// which makes refresh() word the next roll as a bonus. The search from the end stops at the first
// move event, whoever made it, so an older capture of the player's does not count once another
// seat has moved. The flight rule has no such bonus.
bool LudoTableView::lastMineWasBonus() const
{
    if (view_.rule == "flight") return false;
    for (auto event = view_.events.rbegin(); event != view_.events.rend(); ++event)
        if (const auto* moved = std::get_if<LudoMoveEvent>(&event->detail))
            return event->seat == in_.mySeat && (!moved->captured.empty() || moved->to.goal());
    return false;
}

QString LudoTableView::promptText() const
{
    return prompt_->text();
}

// Replaces the prompt's sentence and its buttons. The row takes over the buttons passed in, so
// callers create new ones for each call and keep no pointer to them; an empty list just clears the
// row.
void LudoTableView::setPrompt(const QString& text, std::vector<QPushButton*> buttons, QRgb colour)
{
    prompt_->setText(text);
    // A colour of 0 stands for the theme's secondary ink.
    const QColor ink = QColor::fromRgba(colour != 0 ? colour : gameTokens(this).inkSecondary);
    QPalette palette = prompt_->palette();
    palette.setColor(QPalette::WindowText, ink);
    prompt_->setPalette(palette);
    for (QPushButton* button : shownButtons_) {
        // Out of the row at once: several refreshes may come before the deferred deletion.
        buttons_->removeWidget(button);
        button->hide();
        // Deferred, because the call may come from the click handler of this very button, which
        // must outlive its own signal.
        button->deleteLater();
    }
    shownButtons_ = std::move(buttons);
    for (QPushButton* button : shownButtons_) {
        button->setMinimumSize(96, 42);
        // Adding the button to the row also makes it a child of promptBox_, so it hides and shows
        // together with the prompt.
        buttons_->addWidget(button);
    }
}

// Computes the place of everything in body_ from its current size and from which parts are
// visible. It runs on the body's callback and at the end of refresh(), so it must give the same
// result when repeated. The compact banner is measured first, since its height decides how much
// room the board gets.
void LudoTableView::placeBody()
{
    const int width = body_->width();
    const int height = body_->height();
    const LudoBodyLayout layout = ludoBodyLayout(width, height);
    // The banner as wide as its sentence on one line, the margins and the button need, or a box allows.
    const auto bannerNatural = [this] {
        const QMargins margins = banner_->layout()->contentsMargins();
        // The 2 extra pixels are slack, so that the sentence does not wrap at exactly its own
        // width.
        return margins.left() + margins.right() + banner_->layout()->spacing() + untrust_->sizeHint().width() +
               bannerText_->fontMetrics().horizontalAdvance(bannerText_->text()) + 2;
    };
    const auto bannerHeightFor = [this](int bannerWidth) {
        // The sentence wraps, so the height depends on the width. The minimum also covers the -1
        // that heightForWidth gives when a layout has no such dependency.
        return std::max(banner_->minimumSizeHint().height(), banner_->heightForWidth(bannerWidth));
    };
    QRect bannerRow;
    if (layout.wide != wide_) {
        // Set before refreshPanels(), which reads wide_ for the size and the mirroring of the
        // panels. Both must happen before the size hints are taken below, or the corners would be
        // placed with the sizes of the other layout.
        wide_ = layout.wide;
        refreshPanels();
    }
    const std::map<int, int> corners = ludoCorners(view_, in_.mySeat);
    const auto panelAt = [&](int corner) -> LudoSeatPanel* {
        // Two players leave corners without a seat; these give null and place() skips them.
        const auto found = corners.find(corner);
        LudoSeatPanel* shown = found == corners.end() ? nullptr : panels_[std::size_t(found->second)];
        // A panel rebuilt a moment ago reports its new size only once its layout ran.
        if (shown != nullptr && shown->layout() != nullptr) shown->layout()->activate();
        return shown;
    };
    const bool playing = seated() && !view_.isFinished();
    QRect boardBox;
    if (layout.wide) {
        // Three columns: the left side, the board with 6 pixels free above and below, and the rest
        // for the right corners and the prompt.
        boardBox = QRect(layout.side, 6, layout.board, std::max(0, height - 12));
        const int right = layout.side + layout.board;
        const auto place = [&](int corner, bool top, bool leftColumn) {
            LudoSeatPanel* shown = panelAt(corner);
            if (shown == nullptr) return;
            const QSize hint = shown->sizeHint().boundedTo(QSize(std::max(layout.side, 0), height));
            // Left panels are pushed against the board: in a side column of 200 a panel 150 wide
            // starts at x = 50. Right panels start at the board's right edge.
            const int x = leftColumn ? layout.side - hint.width() : right;
            shown->setGeometry(x, top ? 0 : height - hint.height(), hint.width(), hint.height());
        };
        // The corners count clockwise from the upper left: 0 and 3 are on the left, 1 and 2 on the
        // right.
        place(0, true, true);
        place(3, false, true);
        place(1, true, false);
        place(2, false, false);
        // The tray for a player in a running match, the chip for a watcher, and nothing for a
        // seated player once the match is finished.
        QWidget* middle = playing ? static_cast<QWidget*>(tray_) : seated() ? nullptr : spectator_;
        if (middle != nullptr) {
            const QSize hint = middle->sizeHint();
            middle->setGeometry(std::max(0, layout.side - hint.width() - 8), (height - hint.height()) / 2, hint.width(), hint.height());
        }
        const int promptWidth = std::max(0, width - right - 8);
        const int promptHeight = std::max(promptBox_->sizeHint().height(), 48);
        promptBox_->setGeometry(right + 8, (height - promptHeight) / 2, promptWidth, promptHeight);
    } else {
        // The auto-play banner takes a row of its own under the lower corners, out of the board's way, a gap
        // clear of them and of the prompt line under it; where the table is short the board gives up that room.
        constexpr int kBannerGap = 8;
        if (!banner_->isHidden()) {
            const int bannerWidth = std::min(bannerNatural(), std::max(0, width - 16));
            bannerRow = QRect((width - bannerWidth) / 2, 0, bannerWidth, bannerHeightFor(bannerWidth));
        }
        // A banner 40 high takes 56: itself and a gap of 8 above and below.
        const int bannerSpace = bannerRow.isNull() ? 0 : bannerRow.height() + 2 * kBannerGap;
        // The 12 is the gap of 6 on either side of the board, between it and the two bands of
        // corner panels. The board shrinks for the banner, but not below kMinBoard.
        const int side = bannerRow.isNull() ? layout.board
                                            : std::max(LudoBodyLayout::kMinBoard,
                                                       std::min(layout.board, height - LudoBodyLayout::kBottomBar - 2 * LudoBodyLayout::kBand - 12 - bannerSpace));
        const int blockHeight = 2 * LudoBodyLayout::kBand + 12 + side;
        // Centres bands, board and banner as one block above the bottom bar. On a table too short
        // for them the block starts at 0 instead of above the upper edge.
        const int top = std::max(0, (height - LudoBodyLayout::kBottomBar - blockHeight - bannerSpace) / 2);
        const int half = width / 2;
        const auto place = [&](int corner, int bandTop, bool rightEnd) {
            LudoSeatPanel* shown = panelAt(corner);
            if (shown == nullptr) return;
            // At most half the width each, so the two panels of a band cannot overlap.
            const QSize hint = shown->sizeHint().boundedTo(QSize(half, LudoBodyLayout::kBand));
            const int x = rightEnd ? width - hint.width() : 0;
            shown->setGeometry(x, bandTop + (LudoBodyLayout::kBand - hint.height()) / 2, hint.width(), hint.height());
        };
        place(0, top, false);
        place(1, top, true);
        boardBox = QRect((width - side) / 2, top + LudoBodyLayout::kBand + 6, side, side);
        const int lowBand = top + LudoBodyLayout::kBand + 12 + side;
        place(3, lowBand, false);
        place(2, lowBand, true);
        // The row was made with its top at 0, because the lower band's place depends on the
        // board's side and that on the banner's height.
        if (!bannerRow.isNull()) bannerRow.moveTop(lowBand + LudoBodyLayout::kBand + kBannerGap);
        const int barTop = height - LudoBodyLayout::kBottomBar;
        QWidget* end = playing ? static_cast<QWidget*>(tray_) : seated() ? nullptr : spectator_;
        // The prompt gets the whole width unless a tray or chip stands at its right: with a width
        // of 360 and a tray of 96 it ends at 256, 8 pixels before the tray.
        int promptRight = width;
        if (end != nullptr) {
            const QSize hint = end->sizeHint().boundedTo(QSize(width, LudoBodyLayout::kBottomBar));
            end->setGeometry(width - hint.width(), barTop + (LudoBodyLayout::kBottomBar - hint.height()) / 2, hint.width(), hint.height());
            promptRight = width - hint.width() - 8;
        }
        promptBox_->setGeometry(0, barTop, std::max(0, promptRight), LudoBodyLayout::kBottomBar);
    }
    board_->setGeometry(boardBox);
    tray_->setVisible(playing);
    spectator_->setVisible(!seated());
    // Watchers get no tip; a dismissed one leaves no gap once it has folded away.
    if (tip_ != nullptr) tip_->setVisible(seated() && (tip_->isTipVisible() || tip_->openness() > 0));
    const int square = std::min(boardBox.width(), boardBox.height());
    const QPoint centre = boardBox.center();
    if (toast_) {
        // A board side of 300 gives a toast of 276. The width is fixed before adjustSize(), so
        // that the height comes out for the wrapped text and the centring below uses the final
        // size.
        const int toastWidth = std::clamp(square - 24, 120, 360);
        toastLabel_->setFixedWidth(toastWidth);
        toastLabel_->adjustSize();
        toastLabel_->move(centre.x() - toastLabel_->width() / 2, centre.y() - toastLabel_->height() / 2);
        toastLabel_->raise();
    }
    // While auto-play moves for the player, the banner stands out of the board's way: in its own row under
    // the lower corners on a narrow table, in the prompt line's place beside the board on a wide one.
    promptBox_->setVisible(banner_->isHidden() || !layout.wide);
    if (!banner_->isHidden()) {
        auto* row = static_cast<QBoxLayout*>(banner_->layout());
        // An earlier pass may have left the button under the sentence, so the row goes back to
        // side by side before the narrow case is decided.
        row->setDirection(QBoxLayout::LeftToRight);
        if (bannerRow.isNull()) {
            // promptBox_ is hidden at this point, but it still has the geometry set above, and the
            // banner is centred in it.
            const QRect box = promptBox_->geometry();
            const int bannerWidth = std::min(bannerNatural(), std::max(0, box.width() - 8));
            // Too narrow for the sentence beside the button: the button goes under it.
            if (bannerWidth < bannerNatural()) row->setDirection(QBoxLayout::TopToBottom);
            bannerRow = QRect(box.left() + 4, 0, bannerWidth, bannerHeightFor(bannerWidth));
            bannerRow.moveTop(box.center().y() - bannerRow.height() / 2);
        }
        banner_->setGeometry(bannerRow);
        banner_->raise();
    }
}

// Brings the four seat panels up to date. A panel is created when its seat first has a corner,
// then kept in panels_ and given new inputs; body_ owns it.
void LudoTableView::refreshPanels()
{
    const std::map<int, int> corners = ludoCorners(view_, in_.mySeat);
    // ludoCorners maps corner to seat; the loop below goes by seat and needs the reverse, with an
    // empty entry for a seat that has no corner.
    std::array<std::optional<int>, 4> cornerOf{};
    for (const auto& [corner, seat] : corners) cornerOf[std::size_t(seat)] = corner;
    const bool playing = !view_.isFinished();
    for (int seat = 0; seat < 4; ++seat) {
        // A reference to the slot, so that a panel created below is stored in panels_.
        LudoSeatPanel*& slot = panels_[std::size_t(seat)];
        if (seat >= view_.players || !cornerOf[std::size_t(seat)]) {
            if (slot != nullptr) slot->hide();
            continue;
        }
        const int corner = *cornerOf[std::size_t(seat)];
        LudoSeatPanelInputs p;
        const bool own = seat == in_.mySeat;
        p.name = own ? gameText(this, QStringLiteral("you")) : seatLabel(seat);
        p.avatar = seatInfo(seat).avatar;
        // The panel gets a pointer to the hue, so ludoHue has to return a reference that outlives
        // the panel.
        p.hue = &ludoHue(QString::fromStdString(view_.colourName(seat)));
        p.die = &scene_->die(seat);
        p.ticker = ticker_;
        p.status = status(seat);
        p.mood = mood(seat);
        // The ring belongs to a person who is to act now: bots and auto-played seats show none,
        // and it waits until the scene is idle.
        if (countdown_ && playing && view_.turn == seat && !ludoSeatFlag(view_.bots, seat) && !ludoSeatFlag(view_.trusted, seat) && scene_->idle())
            p.countdown = countdown_;
        // During the match just the seats that have finished show a rank; afterwards each seat
        // does if the view carries a ranking.
        if (ludoSeatListed(view_.finished, seat) || (!playing && view_.ranking)) p.rank = view_.rankOf(seat);
        p.big = wide_;
        p.compact = !wide_;
        // On a narrow table corners 1 and 2 lie at the right edge, so their panels are mirrored.
        p.mirror = !wide_ && (corner == 1 || corner == 2);
        // The player's own die is the one in the tray.
        p.showDie = !own;
        if (slot == nullptr) {
            slot = new LudoSeatPanel(std::move(p), body_);
            slot->setObjectName(QStringLiteral("ludo-seat-%1").arg(seat));
        } else {
            slot->setInputs(std::move(p));
        }
        slot->show();
    }
}

// Describes the tray from the current state and hands it over in one go. The pill and the line
// exclude each other: rolling shows a muted line, a possible roll shows the countdown or else the
// word for it, and choosing a piece shows the countdown if there is one. In other states both stay
// empty.
void LudoTableView::refreshTray()
{
    const int me = std::clamp(in_.mySeat, 0, 3);
    const LudoHue& hue = ludoHue(QString::fromStdString(view_.colourName(me)));
    const bool rollable = canRoll();
    LudoTray::Look look;
    look.big = wide_ && seated() && !view_.isFinished();
    look.canRoll = rollable;
    look.base = hue.base;
    look.deep = hue.deep;
    look.light = hue.light;
    look.label = screenWord(this, "roll");
    const std::optional<int> face = scene_->die(me).value().value;
    // A die that has no face yet is read out as a dash.
    look.dieLabel = screenWord(this, "dice_semantics", {{QStringLiteral("n"), face ? QString::number(*face) : QStringLiteral("-")}});
    if (rolling_) {
        look.line = screenWord(this, "rolling");
        look.lineMuted = true;
    } else if (rollable) {
        if (countdown_) look.pill = countdown_;
        else look.line = screenWord(this, "roll");
    } else if (myTurn() && scene_->idle() && view_.phase == "select" && countdown_) {
        look.pill = countdown_;
    }
    tray_->setLook(std::move(look), *ticker_);
}

// Carries the whole state from view_, in_ and scene_ into the widgets, and may be called as often
// as needed. Visibility, texts and buttons are set first and placeBody() runs last, because it
// reads them to find sizes and free room.
void LudoTableView::refresh()
{
    if (board_ == nullptr) return;
    const QPointer<LudoTableView> self(this);
    topBar_->setTitle(in_.title);
    topBar_->setSubtitle(subtitle());
    const bool playing = !view_.isFinished();
    const int me = in_.mySeat;
    const bool ownActive = playing && seated() && view_.active(me);
    // Offered while the player is still active and not yet on auto-play; from then on the banner
    // with its own button takes over.
    trustButton_->setVisible(in_.online && view_.isV2 && ownActive && !ludoSeatFlag(view_.trusted, me));
    trustButton_->setEnabled(!gate_.busy());
    gear_->setVisible(listened_ && in_.feedback != nullptr);
    more_->setVisible(ownActive);
    more_->setEnabled(!gate_.busy());

    const std::optional<int> shown = shownTurn();
    const bool selecting = interactive() && view_.phase == "select";
    // A preview counts just while the player may choose a piece, so one left from an earlier step
    // shows neither on the board nor in the prompt.
    const std::optional<LudoChoice> previewed = selecting && preview_ ? choiceFor(*preview_) : std::nullopt;
    LudoBoardInputs b;
    b.rule = view_.rule;
    for (const std::string& name : view_.colours) b.colours << QString::fromStdString(name);
    b.seatColours = view_.seatColours;
    // The board is told about players by colour, not by seat, hence the colourOf calls here and
    // for the active, ranked and retired ones.
    for (int seat = 0; seat < view_.players; ++seat) b.inPlay.insert(view_.colourOf(seat));
    b.quarterTurns = ludoRotation(view_, me);
    b.mySeat = me;
    b.legacy = !view_.isV2;
    if (shown) b.activeColour = view_.colourOf(*shown);
    // A piece's key is seat * 4 + piece: piece 3 of seat 2 is 11, and onTapPiece gets the piece
    // back as 11 % 4 = 3.
    if (selecting)
        for (const LudoChoice& choice : view_.choices) b.movable.insert(me * 4 + choice.piece);
    if (!quickMove()) b.preview = previewed;
    for (const int seat : view_.finished)
        if (const std::optional<int> rank = view_.rankOf(seat)) b.ranks[view_.colourOf(seat)] = *rank;
    for (const int seat : view_.retired) b.retired.insert(view_.colourOf(seat));
    b.labels[QStringLiteral("retired")] = screenWord(this, "retired");
    for (int n = 1; n <= 4; ++n)
        b.labels[QStringLiteral("rank_%1").arg(n)] = screenWord(this, "rank_n", {{QStringLiteral("n"), QString::number(n)}});
    b.onTapPiece = [self](int key) { if (self) self->tapPiece(key % 4); };
    // Reads preview_ at the time of the tap, not when these inputs were built, so a preview
    // cleared meanwhile confirms nothing.
    b.onConfirm = [self] { if (self && self->preview_) self->move(*self->preview_); };
    b.onTapBoard = [self](int row, int col) { if (self) self->tapBoard(row, col); };
    b.semanticsLabel = screenWord(this, "board_semantics", {{QStringLiteral("turn"), turnText()}});
    board_->setInputs(std::move(b));

    refreshTray();
    refreshPanels();
    toastLabel_->setText(toast_.value_or(QString()));
    toastLabel_->setVisible(toast_.has_value());
    banner_->setVisible(seated() && playing && ludoSeatFlag(view_.trusted, me));
    untrust_->setEnabled(!gate_.busy());

    // The prompt: the first row whose condition holds.
    const LudoHue& hue = ludoHue(QString::fromStdString(view_.colourName(std::clamp(me, 0, 3))));
    // The player can act right now: no die is rolling, no chosen piece is pending and the scene is
    // idle.
    const bool ownStep = myTurn() && scene_->idle() && !rolling_ && !pendingPiece_;
    // A lost connection comes before all else, even the buttons of a finished match.
    if (!in_.live) {
        setPrompt(gameText(this, QStringLiteral("reconnecting")), {});
    } else if (!playing) {
        QPushButton* result = gameSheetButton(screenWord(this, "show_result"), QStringLiteral("ludo-result"), false, this);
        connect(result, &QPushButton::clicked, this, [self] { if (self) self->openResult(); });
        QPushButton* second = nullptr;
        // A rematch is offered to a seated player in a version 2 match that nobody has retired
        // from; otherwise the second button leads back.
        if (view_.isV2 && view_.retired.empty() && seated()) {
            const bool asked = std::size_t(me) < view_.rematch.size() && view_.rematch[std::size_t(me)];
            // Counts the seats that have not asked yet, where a missing entry means not asked.
            // With four players and three requests, the player who asked reads that one is
            // awaited.
            int waiting = 0;
            for (int seat = 0; seat < view_.players; ++seat)
                if (!(std::size_t(seat) < view_.rematch.size() && view_.rematch[std::size_t(seat)])) ++waiting;
            second = gameSheetButton(asked ? screenWord(this, "rematch_wait_n", {{QStringLiteral("n"), QString::number(waiting)}})
                                           : gameText(this, QStringLiteral("rematch")),
                                     QStringLiteral("ludo-rematch"), true, this);
            // Once asked, the button stays as a disabled note with the count.
            second->setEnabled(!asked && !gate_.busy());
            connect(second, &QPushButton::clicked, this, [self] { if (self) self->rematch(); });
        } else {
            second = gameSheetButton(gameText(this, QStringLiteral("back")), QString(), true, this);
            connect(second, &QPushButton::clicked, this, [self] { if (self) self->leave(); });
        }
        setPrompt(QString(), {result, second});
    } else if (!seated()) {
        setPrompt(turnText(), {});
    } else if (ludoSeatListed(view_.finished, me)) {
        setPrompt(screenWord(this, "you_done_wait", {{QStringLiteral("n"), QString::number(view_.rankOf(me).value_or(0))}}), {}, 0xFFE09B00);
    } else if (ludoSeatListed(view_.retired, me)) {
        setPrompt(screenWord(this, "retired"), {});
    } else if (ownStep && view_.phase == "select" && previewed && !quickMove()) {
        const bool harsh = previewed->crash || !previewed->captured.empty();
        // The most serious result picks the sentence: a crash before captures, captures before the
        // goal. A move that captures two pieces gives preview_hits with n = 2, in red like a
        // crash.
        const char* sentence = previewed->crash ? "preview_crash"
                               : !previewed->captured.empty() ? "preview_hits"
                               : previewed->to.goal() ? "preview_goal" : "preview_hint";
        QPushButton* go = gameSheetButton(screenWord(this, "move_here"), QStringLiteral("ludo-move"), true, this);
        // Copied for the click handler, since previewed is gone by then; the button moves the
        // piece its sentence describes.
        const int piece = previewed->piece;
        connect(go, &QPushButton::clicked, this, [self, piece] { if (self) self->move(piece); });
        setPrompt(screenWord(this, sentence, {{QStringLiteral("n"), QString::number(previewed->captured.size())}}), {go},
                  harsh ? 0xFFE5484D : hue.ink(gameTokens(this).isDark()));
    } else if (ownStep && view_.phase == "select") {
        // Reached without a preview, and also with one when quick move is on, as no confirmation
        // is shown then.
        setPrompt(screenWord(this, "pick_plane"), {}, hue.ink(gameTokens(this).isDark()));
    } else if (ownStep) {
        // A six comes before a bonus: with sixes at 1 or more the line says roll_again even if the
        // last move also captured.
        setPrompt(screenWord(this, view_.sixes >= 1 ? "roll_again" : lastMineWasBonus() ? "bonus_roll" : "tap_dice"), {}, hue.ink(gameTokens(this).isDark()));
    } else if (!shown || *shown == me) {
        // The player's own turn without ownStep, for instance while the die rolls: there is
        // nothing to ask, and waiting for oneself would read wrong.
        setPrompt(QString(), {});
    } else {
        // Names the shown seat, so the line follows the scene and not yet the next turn in the
        // view.
        setPrompt(screenWord(this, "wait_for", {{QStringLiteral("name"), seatLabel(*shown)}}), {});
    }
    placeBody();
}

} // namespace kavo::ludo
