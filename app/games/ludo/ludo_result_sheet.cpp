// The ludo result sheet.
#include "games/ludo/ludo_result_sheet.h"

#include "games/cards/cards_result_overlay.h"
#include "games/ludo/ludo_board_painter.h"
#include "games/ludo/ludo_strings.h"
#include "games/ludo/ludo_seat_views.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_painted_view.h"
#include "games/shell/game_round_face.h"
#include "games/shell/game_rounded_fill.h"
#include "games/shell/game_seat_face.h"
#include "games/shell/game_sheet.h"
#include "games/shell/game_texts.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_motion.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>
#include <random>

namespace kavo::ludo {
namespace {

// The sheets' own width: the card keeps it.
constexpr int kLudoResultWidth = 520;

QString resultWord(const QWidget* context, const QString& key, const GameTextArgs& args = {})
{
    return ludoText(context, key, args);
}

// A watcher has a seat outside 0 to players - 1, such as -1. The headline, the badge's rank and
// the choice of buttons all turn on this test.
bool seatedIn(const LudoView& view, int seat)
{
    return seat >= 0 && seat < view.players;
}

// The avatar of a row: the hue's disc with the seat's avatar cut to a circle inside it.
class LudoRowAvatar final : public QWidget {
public:
    LudoRowAvatar(QRgb base, QWidget* avatar, QWidget* parent) : QWidget(parent), base_(base)
    {
        setFixedSize(40, 40);
        // The face of 36 sits 2 in from each side of the 40 disc, leaving a rim in the seat's hue.
        // Without an avatar the plain disc remains.
        if (avatar != nullptr) (new GameRoundFace(avatar, 36, this))->move(2, 2);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter canvas(this);
        canvas.setRenderHint(QPainter::Antialiasing);
        canvas.setPen(Qt::NoPen);
        canvas.setBrush(QColor::fromRgba(base_));
        canvas.drawEllipse(QRectF(rect()));
    }

private:
    QRgb base_;
};

// The progress bar of a row.
class LudoRowBar final : public QWidget {
public:
    // The clamp keeps the filled part inside the bar whatever fraction a row passes.
    LudoRowBar(QRgb base, double fraction, QWidget* parent) : QWidget(parent), base_(base), fraction_(std::clamp(fraction, 0.0, 1.0))
    {
        setFixedHeight(6);
        setMinimumWidth(40);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter canvas(this);
        gameFillRounded(canvas, QRectF(rect()), QColor::fromRgba(gameTokens(this).line), 4);
        canvas.setBrush(QColor::fromRgba(base_));
        canvas.drawRoundedRect(QRectF(0, 0, width() * fraction_, height()), 4, 4);
    }

private:
    QRgb base_;
    double fraction_;
};

// A ranking row's box: the raised surface, the own row tinted and outlined in its hue.
class LudoRowBox final : public QWidget {
public:
    LudoRowBox(QRgb base, bool own, QWidget* parent) : QWidget(parent), base_(base), own_(own) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        const VeradTokens& tokens = gameTokens(this);
        QPainter canvas(this);
        canvas.setRenderHint(QPainter::Antialiasing);
        const QColor raised = QColor::fromRgba(tokens.surfaceRaised);
        canvas.setBrush(own_ ? ludoLerp(raised, QColor::fromRgba(base_), tokens.isDark() ? 0.2 : 0.1) : raised);
        canvas.setPen(own_ ? QPen(QColor::fromRgba(base_), 1.5) : Qt::NoPen);
        // The inset of 0.75 is half the 1.5 pen, so the own row's outline falls inside the widget
        // instead of being cut at its border.
        canvas.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 16, 16);
    }

private:
    QRgb base_;
    bool own_;
};

// Takes the task by value so that this coroutine owns it until it finishes, then drops the
// overlay's result for callers that just wait for the end.
QCoro::Task<void> closing(QCoro::Task<VeradOverlay::Result> opened)
{
    (void)co_await std::move(opened);
}

} // namespace

namespace {

// The badge's disc of the size centred in the view: its white rim, the rank's gradient, and in it the number
// (flat, or without a rank) or the cup or medal, a soft shadow under the headline one.
void paintTrophy(QPainter& canvas, const QWidget& view, std::optional<int> rank, int size, bool flat)
{
    canvas.setRenderHint(QPainter::Antialiasing);
    const auto [from, to] = ludoTrophyColours(rank);
    const QRectF disc(QPointF((view.width() - size) / 2.0, (view.height() - size) / 2.0), QSizeF(size, size));
    if (!flat) {
        // A soft shadow below: a few discs of the darker colour, fading outwards.
        for (int step = 4; step >= 1; --step) {
            canvas.setPen(Qt::NoPen);
            canvas.setBrush(ludoAlpha(QColor::fromRgba(to), 0.45 / 5));
            // The discs overlap, so their faint colour builds up towards the middle while the
            // outermost shows alone at the rim. That one reaches 6 beyond the badge and 4 further
            // down, 10 in all, which is the margin ludoTrophy adds.
            canvas.drawEllipse(disc.translated(0, 4).adjusted(-step * 1.5, -step * 1.5, step * 1.5, step * 1.5));
        }
    }
    QLinearGradient fill(disc.topLeft(), disc.bottomRight());
    fill.setColorAt(0, QColor::fromRgba(from));
    fill.setColorAt(1, QColor::fromRgba(to));
    const double border = flat ? 1.5 : 3;
    canvas.setPen(QPen(Qt::white, border));
    canvas.setBrush(fill);
    canvas.drawEllipse(disc.adjusted(border / 2, border / 2, -border / 2, -border / 2));
    // Ranking rows and unranked headlines end here: rank 2 in a row shows 2, and a watcher's
    // headline badge shows a dash. The code after this block can therefore read *rank.
    if (flat || !rank) {
        QFont font = canvas.font();
        font.setPixelSize(std::max(1, size / 2));
        font.setWeight(QFont::Black);
        canvas.setFont(font);
        canvas.setPen(QColor::fromRgba(0xFF3B2A00));
        canvas.drawText(disc, Qt::AlignCenter, rank ? QString::number(*rank) : QStringLiteral("–"));
        return;
    }
    const double icon = size * 0.58;
    // Moves the origin to the icon's corner, as the glyph is given a size but no position. Nothing
    // undoes the move here, so further drawing belongs above it.
    canvas.translate(disc.center().x() - icon / 2, disc.center().y() - icon / 2);
    paintVeradGlyph(canvas, *rank == 1 ? VeradGlyph::crown : VeradGlyph::flag, QSizeF(icon, icon), 0xFFFFFFFF, view.devicePixelRatioF());
}

} // namespace

QWidget* ludoTrophy(std::optional<int> rank, int size, bool flat, QWidget* parent)
{
    auto* trophy = new GamePaintedView([rank, size, flat](QPainter& canvas, const QWidget& view) { paintTrophy(canvas, view, rank, size, flat); }, {},
                                       parent);
    // The headline badge needs 10 on each side for its shadow, so size 58 makes a widget of 78. A
    // flat badge of 28 stays 28.
    const int margin = flat ? 0 : 10;
    trophy->setFixedSize(size + 2 * margin, size + 2 * margin);
    return trophy;
}

std::pair<QRgb, QRgb> ludoTrophyColours(std::optional<int> rank)
{
    // A missing rank becomes 0 and shares the default grey with fourth place and lower. The first
    // colour is the upper left of the gradient; the second is the lower right and also tints the
    // shadow.
    switch (rank.value_or(0)) {
    case 1: return {0xFFFFD45C, 0xFFE09B00};
    case 2: return {0xFFF1F3F6, 0xFF9EA7B5};
    case 3: return {0xFFF3B37A, 0xFFB0662A};
    default: return {0xFFC9CED8, 0xFF7D8594};
    }
}

// The run starts at once and takes the progress from 0 to 1 through setProgress. Mouse events pass
// through, so streamers lying over the card take no clicks.
LudoStreamers::LudoStreamers(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    run_ = new QVariantAnimation(this);
    run_->setDuration(kDurationMs);
    run_->setStartValue(0.0);
    run_->setEndValue(1.0);
    connect(run_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) { setProgress(value.toDouble()); });
    run_->start();
}

void LudoStreamers::resumeFrom(double t)
{
    // The animation keeps its default linear easing, so progress and elapsed time are in
    // proportion and 0.5 resumes at half of kDurationMs. Another easing curve would break this.
    run_->setCurrentTime(int(std::lround(std::clamp(t, 0.0, 1.0) * kDurationMs)));
}

void LudoStreamers::setProgress(double t)
{
    if (t == t_) return;
    t_ = t;
    update();
}

// Cuts out the box of each kept-clear widget, widened by 6 at the sides and 4 above and below:
// with the streamers at (0, 0), a title at (100, 80) of 200 by 30 removes (94, 76) of 212 by 38.
// Hidden and destroyed widgets are skipped. mapTo needs the widgets to be descendants of the
// streamers' parent.
QRegion LudoStreamers::fallArea() const
{
    QRegion area(rect());
    for (const QPointer<QWidget>& widget : clear_) {
        if (!widget || !widget->isVisible()) continue;
        area -= QRect(widget->mapTo(parentWidget(), QPoint(0, 0)) - pos(), widget->size()).adjusted(-6, -4, 6, 4);
    }
    return area;
}

void LudoStreamers::paintEvent(QPaintEvent*)
{
    // Full strength up to 0.7, then a straight fade: progress 0.85 gives 0.5. At 1 nothing is
    // painted.
    const double opacity = t_ < 0.7 ? 1.0 : std::max(0.0, (1 - t_) / 0.3);
    if (opacity <= 0) return;
    QPainter canvas(this);
    canvas.setClipRegion(fallArea());
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setPen(Qt::NoPen);
    canvas.setOpacity(opacity);
    const QRgb palette[] = {ludoHue(QStringLiteral("red")).base, ludoHue(QStringLiteral("yellow")).base,
                            ludoHue(QStringLiteral("blue")).base, ludoHue(QStringLiteral("green")).base, 0xFFFFD45C};
    // The same generator every frame: each streamer keeps its path.
    std::mt19937 random(11);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double w = width();
    const double h = height();
    for (int i = 0; i < 40; ++i) {
        // The number and order of these draws fix the paths: one more draw in the loop would shift
        // all the streamers that follow.
        const double r1 = unit(random);
        const double r2 = unit(random);
        const double r3 = unit(random);
        canvas.save();
        // A streamer starts between 20 above the top edge and 10 below it, sways by up to 10 to
        // either side and falls 0.54 to 1.17 of the height, so some fade out while still on the
        // card.
        canvas.translate(r1 * w + 10 * std::sin(8 * t_ + i), (0.6 + 0.7 * r2) * t_ * 0.9 * h - 20 + 30 * r3);
        canvas.rotate((i + 6 * t_) * 180 / 3.141592653589793);
        canvas.setBrush(QColor::fromRgba(palette[i % 5]));
        canvas.drawRoundedRect(QRectF(-4, -2, 8, 4.5), 1.5, 1.5);
        canvas.restore();
    }
}

LudoResultCard::LudoResultCard(const LudoView& view, int mySeat, LudoSeatInfoLookup seatInfo, std::function<void()> onRematch,
                               std::function<void()> onWatch, std::function<void()> onBack, QWidget* parent)
    : QWidget(parent), view_(view), mySeat_(mySeat), seatInfo_(std::move(seatInfo)), onRematch_(std::move(onRematch)),
      onWatch_(std::move(onWatch)), onBack_(std::move(onBack))
{
    setObjectName(QStringLiteral("ludo-result-card"));
    const bool won = seatedIn(view_, mySeat_) && view_.rankOf(mySeat_) == 1;
    // Streamers are made for a seated winner unless motion is reduced, so code using them tests
    // the pointer first. They must exist before build, which hands them the texts to keep clear.
    if (won && !VeradMotion::reduceMotion(this)) streamers_ = new LudoStreamers(this);
    build();
}

// Tells a seated player their own rank and a watcher who won. A seated player without a rank is
// shown as last, 4 among 4 players; the winner's name is empty when there is no winner or no
// lookup.
QString LudoResultCard::headline() const
{
    const LudoView& view = view_;
    if (seatedIn(view, mySeat_)) {
        const std::optional<int> rank = view.rankOf(mySeat_);
        if (rank == 1) return gameText(this, QStringLiteral("you_won"));
        return resultWord(this, QStringLiteral("result_rank"), {{QStringLiteral("n"), QString::number(rank.value_or(view.players))}});
    }
    const QString winner = view.winner && seatInfo_ ? seatInfo_(*view.winner).label : QString();
    return resultWord(this, QStringLiteral("winner_is"), {{QStringLiteral("name"), winner}});
}

QString LudoResultCard::subline() const
{
    const LudoView& view = view_;
    // The reason becomes part of a text key, so a new reason needs its own reason_ text. A missing
    // one reads as reason_finish.
    const QString reason = QStringLiteral("reason_") + QString::fromStdString(view.reason.value_or("finish"));
    return resultWord(this, reason) + QStringLiteral(" · ") +
           resultWord(this, QStringLiteral("rolls_n"), {{QStringLiteral("n"), QString::number(view.rolls)}});
}

QWidget* LudoResultCard::row(const LudoRankEntry& entry, const LudoView& view)
{
    const LudoHue& hue = ludoHue(QString::fromStdString(view.colourName(entry.seat)));
    const bool own = entry.seat == mySeat_;
    const GameSeatInfo info = seatInfo_ ? seatInfo_(entry.seat) : GameSeatInfo{};
    auto* box = new LudoRowBox(hue.base, own, this);
    box->setObjectName(QStringLiteral("ludo-result-row-%1").arg(entry.seat));
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(10, 8, 12, 8);
    line->setSpacing(10);
    line->addWidget(ludoTrophy(entry.rank, 28, true, box));
    // A seat without a face of its own is the computer's, except the player's own: a person, never a robot.
    QWidget* face = info.avatar || own ? gameSeatFace(info, box) : new LudoBotAvatar(hue, box);
    line->addWidget(new LudoRowAvatar(hue.base, face, box));
    auto* middle = new QVBoxLayout;
    middle->setSpacing(5);
    auto* names = new QHBoxLayout;
    names->setSpacing(6);
    const QString name = own ? gameText(this, QStringLiteral("you")) : info.label;
    auto* shownName = new GameLineText(name, 15, 800, gameInk, box);
    shownName->setMayElide(true);
    names->addWidget(shownName, 1);
    const bool retired = entry.state == "retired";
    const QString state = resultWord(this, QStringLiteral("state_") + QString::fromStdString(entry.state));
    middle->addLayout(names);
    // The state stands at the end of the bar's line, so the name has the row's width ("Computer 3" whole).
    auto* progress = new QHBoxLayout;
    progress->setSpacing(6);
    // isV2 views measure progress out of 228, the others count pieces home out of 4: a progress of
    // 114 fills half the bar, 3 pieces home fill three quarters.
    progress->addWidget(new LudoRowBar(hue.base, view.isV2 ? entry.progress / 228.0 : entry.home / 4.0, box), 1, Qt::AlignVCenter);
    progress->addWidget(new GameLineText(state, 12, 600, retired ? GameLineText::Role(gameDanger) : GameLineText::Role(gameInkMuted), box));
    middle->addLayout(progress);
    line->addLayout(middle, 1);
    auto* planes = new QHBoxLayout;
    planes->setSpacing(1);
    // The flag is true from index home onwards, so with 2 pieces home the first two icons differ
    // from the last two.
    for (int i = 0; i < 4; ++i) planes->addWidget(ludoPlaneIcon(hue, 17, 0, i >= entry.home, box));
    line->addLayout(planes);
    box->setAccessibleName(QStringList{QString::number(entry.rank), name, state}.join(QStringLiteral(", ")));
    return box;
}

// Called from the constructor and updates nothing already built: a later state of the game appears
// on a new card from the factory in showLudoResult. The order of the calls is the order on the
// card, from top to bottom.
void LudoResultCard::build()
{
    const LudoView& view = view_;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const bool seated = seatedIn(view, mySeat_);
    const std::optional<int> rank = seated ? view.rankOf(mySeat_) : std::nullopt;
    column->addWidget(ludoTrophy(rank, 58, false, this), 0, Qt::AlignHCenter);
    column->addSpacing(8);
    auto* title = gameSheetText(headline(), 25, 900, gameInk, Qt::AlignCenter, this);
    title->setObjectName(QStringLiteral("ludo-result-title"));
    column->addWidget(title);
    column->addSpacing(4);
    auto* sub = gameSheetText(subline(), 14, 400, gameInkSecondary, Qt::AlignCenter, this);
    sub->setObjectName(QStringLiteral("ludo-result-subline"));
    column->addWidget(sub);
    column->addSpacing(16);
    if (view.ranking)
        for (std::size_t i = 0; i < view.ranking->size(); ++i) {
            if (i > 0) column->addSpacing(8);
            column->addWidget(row((*view.ranking)[i], view));
        }
    // In an isV2 view a retired seat rules out the rematch: this notice is shown, to watchers as
    // well, and the button below is left out.
    if (view.isV2 && !view.retired.empty()) {
        column->addSpacing(8);
        auto* blocked = gameSheetText(resultWord(this, QStringLiteral("rematch_blocked")), 12.5, 400, gameInkMuted, Qt::AlignCenter, this);
        blocked->setObjectName(QStringLiteral("ludo-result-blocked"));
        column->addWidget(blocked);
    }
    column->addSpacing(16);
    if (view.isV2 && view.retired.empty() && seated) {
        // The list of votes may be shorter than the number of players, so the index is tested
        // first and a missing entry counts as not asked.
        const bool asked = std::size_t(mySeat_) < view.rematch.size() && view.rematch[std::size_t(mySeat_)];
        int waiting = 0;
        // Counts the seats yet to ask. With 4 players and votes {true, false, true}, seats 1 and 3
        // give 2. The number is shown once the own seat has asked, so it then covers the other
        // seats.
        for (int seat = 0; seat < view.players; ++seat)
            if (!(std::size_t(seat) < view.rematch.size() && view.rematch[std::size_t(seat)])) ++waiting;
        auto* again = gameSheetButton(asked ? resultWord(this, QStringLiteral("rematch_wait_n"), {{QStringLiteral("n"), QString::number(waiting)}})
                                            : gameText(this, QStringLiteral("rematch")),
                                      QStringLiteral("ludo-result-rematch"), true, this);
        again->setMinimumHeight(50);
        again->setEnabled(!asked);
        connect(again, &QPushButton::clicked, this, [this] { if (onRematch_) onRematch_(); });
        column->addWidget(again);
    }
    if (!seated) {
        auto* watch = gameSheetButton(resultWord(this, QStringLiteral("keep_watching")), QStringLiteral("ludo-result-watch"), true, this);
        watch->setMinimumHeight(50);
        connect(watch, &QPushButton::clicked, this, [this] { if (onWatch_) onWatch_(); });
        column->addWidget(watch);
    }
    column->addSpacing(6);
    auto* back = gameSheetButton(gameText(this, QStringLiteral("back")), QStringLiteral("ludo-result-back"), false, this);
    back->setMinimumHeight(44);
    back->setFlat(true);
    connect(back, &QPushButton::clicked, this, [this] { if (onBack_) onBack_(); });
    column->addWidget(back);
    // The streamers fall behind the content and around the headline.
    if (streamers_ != nullptr) {
        streamers_->keepClear({title, sub});
        streamers_->lower();
    }
}

void LudoResultCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (streamers_ != nullptr) {
        // The streamers are in no layout, so they are sized by hand here; lowering them again
        // keeps them under the content.
        streamers_->setGeometry(rect());
        streamers_->lower();
    }
}

// The factory given to the overlay reads live.view() at each call, so a card made later shows the
// current state. It holds a reference to live, which must outlive the sheet.
QCoro::Task<void> showLudoResult(QWidget* context, int mySeat, std::function<void()> onLeave, std::function<void()> onRematch,
                                 LudoSeatInfoLookup seatInfo, LudoLiveView& live)
{
    cards::CardsResultShape shape;
    shape.width = kLudoResultWidth;
    auto* sheet = new cards::CardsResultOverlay(
        QStringLiteral("ludo-result-sheet"), &live,
        [&live, mySeat, seatInfo = std::move(seatInfo), onRematch = std::move(onRematch),
         onLeave = std::move(onLeave)](std::function<void()> close, QWidget* previous, QWidget* card) -> QWidget* {
            // Falling streamers keep falling where they are: the new card takes them over.
            auto* before = static_cast<LudoResultCard*>(previous);
            // -1 marks that nothing was falling: there was no previous card, or it had no
            // streamers. The cast of previous relies on this factory making the sheet's cards, all
            // of them LudoResultCard.
            const double fall = before && before->streamers() ? before->streamers()->progress() : -1;
            // The watch button gets close itself, while back closes first and then calls onLeave
            // if there is one.
            auto* made = new LudoResultCard(live.view(), mySeat, seatInfo, onRematch, close,
                                            [close, onLeave] {
                                                close();
                                                if (onLeave) onLeave();
                                            },
                                            card);
            if (fall >= 0 && made->streamers()) made->streamers()->resumeFrom(fall);
            return made;
        },
        shape);
    const QPointer<GameSheet> held(sheet);
    // Copied when the sheet opens, so the handler below compares later rounds with this one. With
    // the sheet as its context object, the connection ends when the sheet is destroyed.
    const std::int64_t round = live.view().round;
    // A new round began: the card of the old one goes.
    QObject::connect(&live, &LudoLiveView::changed, sheet, [held, &live, round] {
        if (held && live.view().round != round) held->dismiss();
    });
    return closing(VeradOverlayHost::of(context)->open(sheet));
}

} // namespace kavo::ludo
