// The play view of one match-3 game.
#include "games/match3/match3_play_view.h"

#include "base/async.h"
#include "games/match3/match3_board_painter.h"
#include "games/match3/match3_game.h"
#include "games/match3/match3_strings.h"
#include "games/shell/game_bars.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_sheet.h"
#include "games/shell/game_sheets.h"
#include "games/shell/game_texts.h"
#include "verad/verad_tokens.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QRadialGradient>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace kavo::match3 {

namespace {

// A card of text taking no input: the coach text above the board (accent fill, the tap hand) or a toast over it
// (a dark pill, the blocked sign).
class PlayBanner final : public QWidget {
public:
    enum class Kind { coach, toast };
    PlayBanner(Kind kind, QWidget* parent) : QWidget(parent), kind_(kind)
    {
        // Clicks and drags pass through the banner to the board beneath it, so a swap can start
        // under a toast.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

    // An empty text hides the banner, so callers clear it by passing an empty string. The geometry
    // is not touched here; the board area has to place it again after a change of text.
    void setText(const QString& text)
    {
        text_ = text;
        setAccessibleName(text);
        setVisible(!text.isEmpty());
        update();
    }
    [[nodiscard]] const QString& text() const { return text_; }

    // The height the text wants at that width.
    [[nodiscard]] int heightFor(int width) const
    {
        const QFontMetrics m(textFont());
        const int icon = kind_ == Kind::coach ? 22 : 16;
        // The wrap width is kept 2 narrower than the text box paintEvent uses, so painted text
        // needs no more lines than were measured. For a coach card 376 wide this measures at 376 -
        // 22 - 40 = 314, while the painted box is 316. The floor of 10 keeps the rectangle valid
        // in a very narrow area.
        const QRect r = m.boundingRect(QRect(0, 0, std::max(width - icon - 40, 10), 1000), Qt::TextWordWrap, text_);
        return std::max(r.height(), icon) + (kind_ == Kind::coach ? 22 : 16);
    }
    [[nodiscard]] int naturalWidth() const
    {
        const int icon = kind_ == Kind::coach ? 22 : 16;
        // The 44 is the 40 that heightFor takes off plus 4 to spare, so a toast at its natural
        // width stays on one line: a 100 wide text gives 160, and 160 - 16 - 40 = 104 is enough.
        return QFontMetrics(textFont()).horizontalAdvance(text_) + icon + 44;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const VeradTokens& t = gameTokens(this);
        // The 5 left free at the bottom hold the coach card's shadow, which is drawn 4 lower and
        // would otherwise be cut off at the widget's edge.
        const QRectF box = QRectF(rect()).adjusted(2, 1, -2, -5);
        // The toast's radius is capped at half its height, which gives round ends: a 33 high toast
        // has a box of 27 and a radius of 13.5.
        const double radius = kind_ == Kind::coach ? 16 : std::min(20.0, box.height() / 2);
        p.setPen(Qt::NoPen);
        if (kind_ == Kind::coach) {
            p.setBrush(QColor(0, 0, 0, 51)); // the soft shadow, 4 down
            p.drawRoundedRect(box.translated(0, 4), radius, radius);
            p.setBrush(QColor::fromRgba(t.accentFill));
        } else {
            p.setBrush(QColor(0, 0, 0, 184));
        }
        p.drawRoundedRect(box, radius, radius);
        const double icon = kind_ == Kind::coach ? 22 : 16;
        const QPointF iconCentre(box.left() + 14 + icon / 2, box.center().y());
        if (kind_ == Kind::coach) {
            paintM3Hand(p, iconCentre - QPointF(0.15 * icon, 0.45 * icon), 1.1 * icon, 1);
        } else {
            p.setPen(QPen(Qt::white, 2));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(iconCentre, icon / 2 - 1, icon / 2 - 1);
            p.drawLine(iconCentre + QPointF(-0.3 * icon, 0.3 * icon), iconCentre + QPointF(0.3 * icon, -0.3 * icon));
        }
        p.setPen(Qt::white);
        p.setFont(textFont());
        const QRectF textBox(iconCentre.x() + icon / 2 + 8, box.top(), box.right() - (iconCentre.x() + icon / 2 + 8) - 12, box.height());
        p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, text_);
    }

private:
    // Measuring and painting both take their font from here. A different font in one of them would
    // make heightFor and naturalWidth disagree with what is drawn.
    [[nodiscard]] QFont textFont() const
    {
        QFont f = font();
        f.setPixelSize(kind_ == Kind::coach ? 14 : 13);
        f.setWeight(QFont::DemiBold);
        return f;
    }

    Kind kind_;
    QString text_;
};

// The board area: a soft glow, the board filling it, the coach card at the top and the toast at the bottom.
class PlayBoardArea final : public QWidget {
public:
    // The three widgets arrive without a parent; setParent hands their ownership to this area.
    PlayBoardArea(Match3Board* board, PlayBanner* coach, PlayBanner* toast, QWidget* parent)
        : QWidget(parent), board_(board), coach_(coach), toast_(toast)
    {
        board_->setParent(this);
        coach_->setParent(this);
        toast_->setParent(this);
    }

    // Lays out the children by hand, as there is no layout here. The coach card's height comes
    // first because the board starts below it: a card 44 high puts the board's top at 4 + 44 + 4 =
    // 52. Visibility is asked relative to this area, so the answer is right even before the window
    // is on screen. It must run again whenever a banner's text changes, which refresh() sees to.
    void place()
    {
        const int cw = width() - 24;
        const int ch = coach_->heightFor(cw);
        coach_->setGeometry(12, 4, cw, ch);
        // The coach card stands above the board, never over its top row.
        board_->setGeometry(coach_->isVisibleTo(this) ? rect().adjusted(0, 4 + ch + 4, 0, 0) : rect());
        const int tw = std::min(toast_->naturalWidth(), width() - 24);
        const int th = toast_->heightFor(tw);
        toast_->setGeometry((width() - tw) / 2, height() - 6 - th, tw, th);
        // Both banners have to lie above the board in the stacking order, as the toast overlaps
        // it.
        coach_->raise();
        toast_->raise();
    }

protected:
    void resizeEvent(QResizeEvent*) override { place(); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const bool dark = gameTokens(this).isDark();
        const QPointF c = QRectF(rect()).center();
        const double r = 0.62 * std::min(width(), height());
        // An area without width or height has no glow to draw.
        if (r <= 0) return;
        QRadialGradient g(c, r);
        g.setColorAt(0, dark ? QColor::fromRgba(0x386D5BF0) : QColor(255, 255, 255, 191));
        g.setColorAt(1, QColor(0, 0, 0, 0));
        p.fillRect(rect(), g);
    }

private:
    Match3Board* board_;
    PlayBanner* coach_;
    PlayBanner* toast_;
};

} // namespace

Match3PlayView::Match3PlayView(GameFeedback& feedback, Match3PlayParams params, QWidget* parent)
    : QWidget(parent), feedback_(feedback), params_(std::move(params)), toastTimer_(feedback.clock())
{
    setObjectName(QStringLiteral("match3-play"));
    // The game of the whole view: made from the level and the seed, then the moves already made.
    game_ = std::make_unique<Match3Game>(params_.spec, params_.seed);
    // Results are dropped because the moves are only needed for the state they lead to. Moves left
    // over after the game has ended are ignored.
    for (const Match3Move& move : params_.replay) {
        if (game_->status() != Match3Status::playing) break;
        (void)game_->move(move[0], move[1]);
    }
    // What the display shows is kept apart from the game, which is already at the end of a move
    // while the board still animates it. onStepped, onWave and onSettled bring this copy forward.
    shown_ = M3HudState::of(*game_);
    // Has to come before applyBoardParams, which hands the guide to the board. A game with
    // replayed moves gets no guide.
    if (params_.tutorial && game_->status() == Match3Status::playing && game_->moveLog().empty()) setupGuide();

    std::function<void()> onSettings = [this] { fireAndForget(showGameSettings(this, feedback_), "the game settings"); };
    top_ = new GameTopBar(params_.title, params_.subtitle, params_.onRules, onSettings, this);

    Match3BoardParams boardParams;
    // The board starts with empty parameters; applyBoardParams then finds that it does not hold
    // this view's game yet and sets the full ones.
    board_ = new Match3Board(feedback_, std::move(boardParams), nullptr);
    auto* coach = new PlayBanner(PlayBanner::Kind::coach, nullptr);
    auto* toast = new PlayBanner(PlayBanner::Kind::toast, nullptr);
    coach_ = coach;
    toastPill_ = toast;
    area_ = new PlayBoardArea(board_, coach, toast, this);
    applyBoardParams();

    bottom_ = new QWidget(this);
    auto* row = new QHBoxLayout(bottom_);
    row->setContentsMargins(12, 6, 12, 10);
    hint_ = gameSheetButton(m3Text(this, QStringLiteral("hint")), QStringLiteral("m3-hint"), false, bottom_);
    connect(hint_, &QPushButton::clicked, this, [this] { controller_.showHint(); });
    row->addWidget(hint_);
    row->addStretch(1);
    if (params_.trailing) row->addWidget(params_.trailing);
    // Needs every child made above, since arrange places them and sets the tab order up to the
    // hint button.
    arrange(wideFor(size()));
    refresh();
}

Match3PlayView::~Match3PlayView()
{
    // Ending the life first turns callbacks still scheduled on the clock into no-ops; they hold a
    // plain pointer to this view and check their watch before using it.
    life_.end();
    toastTimer_.stop();
}

// Both conditions must hold: 800 by 600 is wide, as 800 >= 720, while 700 by 600 is not, and a
// width of 599 stays narrow at any height.
bool Match3PlayView::wideFor(QSize space) { return space.width() >= 600 && space.width() >= 1.2 * space.height(); }

void Match3PlayView::applyBoardParams()
{
    Match3BoardParams p;
    p.game = game_.get();
    p.controller = &controller_;
    p.interactive = true;
    p.onStep = [this](const Match3Step& step) { onStepped(step); };
    p.onWave = [this](const Match3Wave& wave) { onWave(wave); };
    p.onSettled = [this](const Match3Step&) { onSettled(); };
    p.onIllegal = [this](const QString& key) { showToast(m3Text(this, key)); };
    p.hintDelay = std::chrono::milliseconds(6000);
    p.guideSwap = guideSwap_;
    p.guideCells = guideCells_;
    p.intro = true;
    if (board_->params().game == game_.get()) {
        // Only the guide changed: keep the board's game (a new game object would replay the intro).
        Match3BoardParams kept = board_->params();
        kept.guideSwap = guideSwap_;
        kept.guideCells = guideCells_;
        board_->setParams(std::move(kept));
        return;
    }
    board_->setParams(std::move(p));
}

// Picks the swap to teach and the cells to highlight for it. Without a hint guideSwap_ stays
// empty, so no coach text shows and the player may swap freely.
void Match3PlayView::setupGuide()
{
    const auto hint = game_->hint();
    if (!hint) return;
    const int from = (*hint)[0];
    const int to = (*hint)[1];
    // The move is tried on a copy, so the real game keeps its state and its empty move log.
    Match3Game probe = game_->copy();
    const Match3Step step = probe.move(from, to);
    std::vector<int> cells;
    // The first wave holds the matches the swap itself makes; later waves are left out.
    if (!step.waves.empty())
        for (const Match3Group& group : step.waves.front().groups) {
            const bool touches = std::find(group.cells.begin(), group.cells.end(), from) != group.cells.end() ||
                                 std::find(group.cells.begin(), group.cells.end(), to) != group.cells.end();
            if (!touches) continue;
            // Groups name cells as they are after the swap, but the highlight is shown before it,
            // so the two swapped cells trade places. With from 10 and to 11, a group of 11, 12, 13
            // becomes 10, 12, 13, where those gems still lie.
            for (const int cell : group.cells) cells.push_back(cell == from ? to : cell == to ? from : cell);
        }
    guideSwap_ = M3CellPair{from, to};
    guideCells_ = std::move(cells);
}

void Match3PlayView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A widget can be shown many times; the sounds and the report of an already finished game
    // belong to the first.
    if (started_) return;
    started_ = true;
    fireAndForget(feedback_.load(), "the game sounds");
    if (game_->status() != Match3Status::playing && !endReported_) {
        // The replay ended the game: report it once the first frame is drawn.
        endReported_ = true;
        const LifeGuard::Watch watch = life_.watch();
        feedback_.clock().schedule(std::chrono::milliseconds(0), [this, watch] {
            if (watch.alive() && params_.onEnd) params_.onEnd(*game_);
        });
    }
    refresh();
}

void Match3PlayView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const bool wide = wideFor(event->size());
    // Rebuilds only when the size crosses between the two arrangements; other resizes are left to
    // the layouts.
    if (!arranged_ || wide != wide_) arrange(wide);
}

void Match3PlayView::arrange(bool wide)
{
    arranged_ = true;
    wide_ = wide;
    // The old layout has to go first, because Qt does not install a second one on a widget.
    // Deleting it leaves the widgets it managed alive, so the top bar, the board area and the
    // bottom bar are placed again. The display is made anew because it takes the arrangement in
    // its constructor; shown_ carries its values over.
    delete layout();
    delete hud_;
    hud_ = new M3HudPanel(art_, params_.spec, shown_, params_.toBeat, wide, this);
    if (wide) {
        auto* outer = new QHBoxLayout(this);
        outer->setContentsMargins(0, 0, 16, 0);
        outer->setSpacing(16);
        auto* side = new QVBoxLayout;
        side->setContentsMargins(12, 0, 0, 0);
        side->addWidget(top_);
        side->addWidget(hud_);
        side->addStretch(1);
        side->addWidget(bottom_);
        auto* sideBox = new QWidget(this);
        sideBox->setFixedWidth(340);
        sideBox->setLayout(side);
        outer->addWidget(sideBox);
        auto* areaBox = new QVBoxLayout;
        areaBox->setContentsMargins(0, 16, 0, 16);
        areaBox->addWidget(area_, 1);
        outer->addLayout(areaBox, 1);
    } else {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(6);
        column->addWidget(top_);
        auto* hudRow = new QHBoxLayout;
        hudRow->setContentsMargins(12, 0, 12, 0);
        hudRow->addWidget(hud_);
        column->addLayout(hudRow);
        column->addWidget(area_, 1);
        column->addWidget(bottom_);
    }
    hud_->show();
    // Tab order: the top bar, the display, the board, the bottom bar.
    setTabOrder(hud_, board_);
    setTabOrder(board_, hint_);
}

// The stage starts at 0, becomes 1 when the guided swap is played and goes on after settled moves.
// Without a guide it stays 0 and the text is empty, as it is from stage 3 on.
QString Match3PlayView::coachText() const
{
    if (stage_ == 0) return guideSwap_ ? m3Text(this, QStringLiteral("tut_swap")) : QString();
    if (stage_ == 1) return m3Text(this, QStringLiteral("tut_great")) + QStringLiteral(" · ") + m3Text(this, QStringLiteral("tut_specials"));
    if (stage_ == 2) return m3Text(this, QStringLiteral("tut_goal"));
    return {};
}

void Match3PlayView::showToast(const QString& text)
{
    // Stopping the running timer keeps an older toast from ending a newer one: a second toast 1000
    // ms after the first stays until 2600 ms, not 1600.
    toastTimer_.stop();
    toast_ = text;
    refresh();
    toastTimer_.start(kToast, [this] {
        toast_.reset();
        refresh();
    });
}

void Match3PlayView::onStepped(const Match3Step& step)
{
    // Only the move counter changes at once; the rest of the display follows the waves as they are
    // animated.
    shown_.moves = step.movesLeft;
    refresh();
    if (params_.onStep) params_.onStep(*game_);
    if (guideSwap_) {
        // The guided swap is played: any swap from now on.
        guideSwap_.reset();
        guideCells_.clear();
        stage_ = 1;
        applyBoardParams();
        refresh();
    }
}

void Match3PlayView::onWave(const Match3Wave& wave)
{
    shown_.addWave(wave);
    refresh();
}

void Match3PlayView::onSettled()
{
    // Takes the game's own values once the animation is over, so the display ends exact whatever
    // the waves added up to.
    shown_ = M3HudState::of(*game_);
    refresh();
    // Each text needs a settled move and then kStageDelay before it gives way. The tutorial's end
    // is reported when the stage reaches 3.
    if (stage_ == 1 || stage_ == 2) {
        const LifeGuard::Watch watch = life_.watch();
        feedback_.clock().schedule(kStageDelay, [this, watch] {
            if (!watch.alive()) return;
            ++stage_;
            refresh();
            if (stage_ >= 3 && params_.onTutorialDone) params_.onTutorialDone();
        });
    }
    if (game_->status() != Match3Status::playing && !endReported_) {
        // Set when the report is scheduled, not when it runs, so another call during the delay
        // cannot schedule a second one. showEvent shares this flag.
        endReported_ = true;
        const LifeGuard::Watch watch = life_.watch();
        feedback_.clock().schedule(kEndDelay, [this, watch] {
            if (watch.alive() && params_.onEnd) params_.onEnd(*game_);
        });
    }
}

// Brings the widgets in line with the fields. The casts hold because the constructor stored
// exactly these types; the header knows them as plain widgets since the classes are local here.
// The texts are set before place(), which depends on their height and on whether the coach card is
// visible. While the guide waits for its swap the hint button is off.
void Match3PlayView::refresh()
{
    if (hud_) hud_->setHud(shown_);
    static_cast<PlayBanner*>(coach_)->setText(coachText());
    static_cast<PlayBanner*>(toastPill_)->setText(toast_.value_or(QString()));
    static_cast<PlayBoardArea*>(area_)->place();
    hint_->setEnabled(game_->status() == Match3Status::playing && !guideSwap_);
}

} // namespace kavo::match3
