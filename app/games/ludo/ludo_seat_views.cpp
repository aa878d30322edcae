// The ludo table's seat views: countdown, ring, pill, medal, avatars and the seat panel.
#include "games/ludo/ludo_seat_views.h"

#include "games/ludo/ludo_dice.h"
#include "games/ludo/ludo_plane.h"
#include "games/ludo/ludo_scene.h"
#include "games/shell/game_countdown_ring.h"
#include "games/shell/game_seat_face.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_painted_view.h"
#include "games/shell/game_round_face.h"
#include "games/shell/game_texts.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_motion.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kavo::ludo {
namespace {

// Builds and paints what stands at a seat of the table. LudoSeatPanel holds the inputs, and its
// avatar block and marks read them back through a reference at each paint, so most changes need
// only a restyle and a repaint. setInputs chooses between that and rebuild, which makes all child
// widgets anew; both end in animateTo, which fades the highlight and the opacity. The free
// functions work out the countdown and its colours and draw the ring, medal and robot on any
// painter.
constexpr double kPi = std::numbers::pi;

QColor towardsWhite(QRgb colour, double t)
{
    return ludoLerp(QColor::fromRgba(colour), Qt::white, t);
}

// The tint of a highlighted box: the colour at `share` over the surface.
QColor tinted(QRgb surface, QRgb colour, double share)
{
    return ludoLerp(QColor::fromRgba(surface), QColor::fromRgba(colour), share);
}

// The countdown ring and the medal over the seat's face.
class LudoAvatarMarks final : public QWidget {
public:
    // Keeps a reference to the panel, not a copy of its inputs, so it must not outlive the panel;
    // as a descendant of the panel it does not.
    LudoAvatarMarks(const LudoSeatPanel& panel, QWidget* parent) : QWidget(parent), panel_(panel)
    {
        // The marks cover the whole avatar, so the mouse has to pass through them to the face
        // below.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const LudoSeatPanelInputs& in = panel_.inputs();
        QPainter canvas(this);
        canvas.setRenderHint(QPainter::Antialiasing);
        if (in.countdown && in.ticker != nullptr) {
            // Read once, so that the length of the ring and its colour belong to the same instant.
            const GameInstant now = in.ticker->now();
            paintLudoRing(canvas, QRectF(rect()), in.countdown->fraction(now), ludoCountdownColour(in.countdown->remaining(now)));
        }
        // An 18 pixel square in the lower right corner, drawn last so that it covers the ring
        // there.
        if (in.rank) paintLudoMedal(canvas, QRectF(width() - 18, height() - 18, 18, 18), *in.rank);
    }

private:
    const LudoSeatPanel& panel_;
};

// The avatar with the disc of the hue behind it, the ring and the medal over it; a retired seat's face in grey.
class LudoAvatarBlock final : public QWidget {
public:
    LudoAvatarBlock(const LudoSeatPanel& panel, int diameter, QWidget* parent) : QWidget(parent), panel_(panel), diameter_(diameter)
    {
        // Four pixels of room on each side for the disc and the ring: a face of 42 gives a block
        // of 50.
        setFixedSize(diameter + 8, diameter + 8);
    }
    // The face stands in its disc, the marks over it.
    GameRoundFace* setAvatar(QWidget* avatar)
    {
        auto* face = new GameRoundFace(avatar, diameter_, this);
        face->move(4, 4);
        gameMarkSeatAvatar(this, avatar);
        auto* marks = new LudoAvatarMarks(panel_, this);
        // Set once only, as the block has a fixed size. The marks are raised above the face so the
        // ring and the medal are not hidden by it.
        marks->setGeometry(rect());
        marks->raise();
        return face;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const LudoSeatPanelInputs& in = panel_.inputs();
        // A seat without a hue is drawn in red, here and in the panel itself.
        const LudoHue& hue = in.hue != nullptr ? *in.hue : ludoHue(QStringLiteral("red"));
        QPainter canvas(this);
        canvas.setRenderHint(QPainter::Antialiasing);
        const QPointF centre = QRectF(rect()).center();
        canvas.setPen(Qt::NoPen);
        canvas.setBrush(QColor::fromRgba(hue.base));
        // Four pixels wider than the face, so a rim of two pixels shows around it.
        canvas.drawEllipse(centre, (diameter_ + 4) / 2.0, (diameter_ + 4) / 2.0);
    }

private:
    const LudoSeatPanel& panel_;
    int diameter_;
};

// The sign shown beside the status while the seat is played automatically. The accent colour is
// looked up at each paint, so it follows the theme.
class LudoRobotMark final : public QWidget {
public:
    LudoRobotMark(int size, QWidget* parent) : QWidget(parent) { setFixedSize(size, size); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter canvas(this);
        paintLudoRobot(canvas, QRectF(rect()), QColor::fromRgba(gameTokens(this).accent));
    }
};

} // namespace

// Works out the countdown of the turn in this view, or none when the table is offline, the game is
// over or a needed time is absent. Both server times come from the view, so a wrong local clock
// does not change what is left; receivedAt ties the result to local time.
std::optional<LudoCountdown> ludoMakeCountdown(const LudoView& view, bool online, const GameInstant& receivedAt,
                                               const std::optional<LudoCountdown>& previous,
                                               std::optional<std::int64_t> previousDeadline)
{
    if (!online || !view.isV2 || view.isFinished() || !view.deadlineAt || !view.serverNow) return std::nullopt;
    const std::int64_t left = *view.deadlineAt - *view.serverNow;
    const auto flagged = [&view](const std::vector<bool>& flags) {
        // A turn that is unset or beyond the end of the list counts as not flagged.
        return view.turn && *view.turn >= 0 && std::size_t(*view.turn) < flags.size() && flags[std::size_t(*view.turn)];
    };
    // A bot's or an auto-played turn is short: its ring starts from a second, a person's from fifteen.
    const std::int64_t floor = flagged(view.bots) || flagged(view.trusted) ? 1000 : 15000;
    const bool sameTurn = previous && previousDeadline && *previousDeadline == *view.deadlineAt;
    // An unchanged deadline means the same turn, so the total stays and the ring does not jump
    // back to full. A person's turn first seen with 8000 left gets a total of 15000, one seen with
    // 20000 left gets 20000; a later view of that turn with 12000 left still keeps 20000.
    return LudoCountdown{left, sameTurn ? previous->totalMs : std::max(left, floor), receivedAt};
}

// Milliseconds, with each limit belonging to the lower band: 9001 takes the first colour, 9000 the
// second and 5000 the third.
QRgb ludoCountdownColour(std::int64_t remaining)
{
    if (remaining > 9000) return 0xFF2BD9A0;
    if (remaining > 5000) return 0xFFFFB020;
    return 0xFFFF4D6D;
}

// The first colour is the upper left end of the medal's gradient, the second the lower right.
// Ranks other than 1 to 3 share the last pair.
std::pair<QRgb, QRgb> ludoMedalColours(int rank)
{
    switch (rank) {
    case 1: return {0xFFFFD45C, 0xFFE09B00};
    case 2: return {0xFFF1F3F6, 0xFFA9B1BE};
    case 3: return {0xFFF3B37A, 0xFFB0662A};
    default: return {0xFFB8BEC9, 0xFF7D8594};
    }
}

void paintLudoRobot(QPainter& canvas, QRectF box, QColor ink)
{
    // Paired with the restore at the end, which gives the caller back its pen, brush and
    // composition mode.
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    // All measures are shares of the smaller side, so the robot keeps its shape and stays centred
    // in a box that is not square.
    const double s = std::min(box.width(), box.height());
    const QPointF c = box.center();
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(ink);
    canvas.drawRoundedRect(QRectF(c.x() - 0.36 * s, c.y() - 0.18 * s, 0.72 * s, 0.56 * s), 0.16 * s, 0.16 * s);
    canvas.drawEllipse(QPointF(c.x(), c.y() - 0.38 * s), 0.08 * s, 0.08 * s);
    canvas.setPen(QPen(ink, 0.07 * s, Qt::SolidLine, Qt::RoundCap));
    // From just under the knob down to the top edge of the head, which lies 0.18 of the size above
    // the centre.
    canvas.drawLine(QPointF(c.x(), c.y() - 0.3 * s), QPointF(c.x(), c.y() - 0.18 * s));
    // The eyes are cut out of the head.
    canvas.setCompositionMode(QPainter::CompositionMode_Clear);
    canvas.setPen(Qt::NoPen);
    canvas.drawEllipse(QPointF(c.x() - 0.15 * s, c.y() + 0.08 * s), 0.075 * s, 0.075 * s);
    canvas.drawEllipse(QPointF(c.x() + 0.15 * s, c.y() + 0.08 * s), 0.075 * s, 0.075 * s);
    canvas.restore();
}

void paintLudoMedal(QPainter& canvas, QRectF box, int rank)
{
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    const auto [from, to] = ludoMedalColours(rank);
    QLinearGradient fill(box.topLeft(), box.bottomRight());
    fill.setColorAt(0, QColor::fromRgba(from));
    fill.setColorAt(1, QColor::fromRgba(to));
    canvas.setPen(QPen(Qt::white, 1.5));
    canvas.setBrush(fill);
    // Half the pen's width on each side keeps the white outline inside the box.
    canvas.drawEllipse(box.adjusted(0.75, 0.75, -0.75, -0.75));
    QFont font = canvas.font();
    // Cut down to whole pixels: a medal of 18 gives 10.8 and so a font of 10.
    font.setPixelSize(int(box.height() * 0.6));
    font.setBold(true);
    canvas.setFont(font);
    canvas.setPen(QColor::fromRgba(0xFF3B2A00));
    canvas.drawText(box, Qt::AlignCenter, QString::number(rank));
    canvas.restore();
}

void paintLudoRing(QPainter& canvas, QRectF box, double fraction, QRgb colour)
{
    const double stroke = 3.5;
    // The inset is 2 + 1.75 = 3.75, so a stroke centred on this edge ends two pixels inside the
    // box. In an avatar block of 50 its outer edge then has a diameter of 46, the same as the
    // coloured disc.
    const QRectF ring = box.adjusted(2 + stroke / 2, 2 + stroke / 2, -2 - stroke / 2, -2 - stroke / 2);
    paintGameCountdownRing(canvas, ring, fraction, stroke, QColor(0, 0, 0, 38), QColor::fromRgba(colour));
}

LudoSecondsPill::LudoSecondsPill(LudoCountdown countdown, LudoNowNotifier& ticker, QWidget* parent)
    : QWidget(parent), countdown_(countdown), ticker_(&ticker)
{
    setObjectName(QStringLiteral("ludo-seconds"));
    setFixedSize(sizeHint());
    setAccessibleName(text());
    // Each tick brings both the spoken and the painted seconds up to date. The pill is the context
    // of the connection, which therefore ends with it.
    connect(&ticker, &LudoNowNotifier::ticked, this, [this] {
        setAccessibleName(text());
        update();
    });
}

void LudoSecondsPill::setCountdown(LudoCountdown countdown)
{
    countdown_ = countdown;
    update();
}

QString LudoSecondsPill::text() const
{
    return ticker_ ? cards::cardsSecondsText(countdown_.remaining(ticker_->now())) : QString();
}

QSize LudoSecondsPill::sizeHint() const
{
    QFont font = this->font();
    font.setPixelSize(13);
    font.setBold(true);
    // Measured on a sample of two digits and not on the current text, so the pill keeps its width
    // while the seconds run down. The 16 leaves 8 pixels on each side.
    return {QFontMetrics(font).horizontalAdvance(QStringLiteral("00s")) + 16, 22};
}

void LudoSecondsPill::paintEvent(QPaintEvent*)
{
    // Without the ticker there is no current time to measure against, so nothing is drawn.
    if (!ticker_) return;
    QPainter canvas(this);
    canvas.setRenderHint(QPainter::Antialiasing);
    const std::int64_t left = countdown_.remaining(ticker_->now());
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(QColor::fromRgba(ludoCountdownColour(left)));
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A radius of half the height makes the ends round: 10.5 for a box 21 high.
    canvas.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    QFont font = canvas.font();
    font.setPixelSize(13);
    font.setBold(true);
    canvas.setFont(font);
    canvas.setPen(Qt::white);
    canvas.drawText(box, Qt::AlignCenter, cards::cardsSecondsText(left));
}

// Only the address of the hue is kept, so the hue must outlive the avatar.
LudoBotAvatar::LudoBotAvatar(const LudoHue& hue, QWidget* parent) : QWidget(parent), hue_(&hue) {}

void LudoBotAvatar::setHue(const LudoHue& hue)
{
    // Compares addresses, not colours: the same hue object is taken as no change.
    if (hue_ == &hue) return;
    hue_ = &hue;
    update();
}

void LudoBotAvatar::paintEvent(QPaintEvent*)
{
    QPainter canvas(this);
    canvas.setRenderHint(QPainter::Antialiasing);
    const double s = std::min(width(), height());
    const QPointF c = QRectF(rect()).center();
    QLinearGradient back(QPointF(0, 0), QPointF(s, s));
    back.setColorAt(0, towardsWhite(hue_->base, 0.25));
    back.setColorAt(1, QColor::fromRgba(hue_->deep));
    canvas.fillRect(rect(), back);
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(Qt::white);
    // The head's centre is 0.06 below the middle and half its height is 0.23, so its top lies at
    // -0.17, where the antenna below begins.
    canvas.drawRoundedRect(QRectF(c.x() - 0.29 * s, c.y() + 0.06 * s - 0.23 * s, 0.58 * s, 0.46 * s), 0.14 * s, 0.14 * s);
    canvas.setPen(QPen(Qt::white, 0.05 * s, Qt::SolidLine, Qt::RoundCap));
    canvas.drawLine(QPointF(c.x(), c.y() - 0.17 * s), QPointF(c.x(), c.y() - 0.28 * s));
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(QColor::fromRgba(0xFFFFD45C));
    canvas.drawEllipse(QPointF(c.x(), c.y() - 0.30 * s), 0.055 * s, 0.055 * s);
    const QColor deep = QColor::fromRgba(hue_->deep);
    canvas.setBrush(deep);
    canvas.drawEllipse(QPointF(c.x() - 0.12 * s, c.y() + 0.03 * s), 0.062 * s, 0.062 * s);
    canvas.drawEllipse(QPointF(c.x() + 0.12 * s, c.y() + 0.03 * s), 0.062 * s, 0.062 * s);
    canvas.setBrush(Qt::NoBrush);
    canvas.setPen(QPen(deep, 0.035 * s, Qt::SolidLine, Qt::RoundCap));
    // The lower half of the ellipse: Qt's angles run anticlockwise, so the smile sweeps negatively.
    const QRectF mouth(c.x() - 0.1 * s, c.y() + 0.12 * s - 0.05 * s, 0.2 * s, 0.1 * s);
    // Qt takes sixteenths of a degree. The start of 0.2 radians is 11.46 degrees, or -183, just
    // below the right end; the sweep of pi - 0.4 is 157.08 degrees, or -2513, through the bottom
    // to the mirrored point on the left.
    canvas.drawArc(mouth, -int(std::lround(0.2 * 180 / kPi * 16)), -int(std::lround((kPi - 0.4) * 180 / kPi * 16)));
}

LudoPilotAvatar::LudoPilotAvatar(const LudoHue& hue, QWidget* parent) : QWidget(parent), hue_(&hue) {}

// A white person glyph over a gradient of the hue. The painter is moved first because the glyph is
// drawn from the origin: in a square of 42 its side is 26.04 and the offset 7.98.
void LudoPilotAvatar::paintEvent(QPaintEvent*)
{
    QPainter canvas(this);
    canvas.setRenderHint(QPainter::Antialiasing);
    QLinearGradient back(QPointF(0, 0), QPointF(width(), height()));
    back.setColorAt(0, towardsWhite(hue_->base, 0.30));
    back.setColorAt(1, QColor::fromRgba(hue_->deep));
    canvas.fillRect(rect(), back);
    const double side = std::min(width(), height()) * 0.62;
    canvas.translate((width() - side) / 2, (height() - side) / 2);
    paintVeradGlyph(canvas, VeradGlyph::person, QSizeF(side, side), 0xFFFFFFFF, devicePixelRatioF());
}

QWidget* ludoPlaneIcon(const LudoHue& hue, int size, double heading, bool dim, QWidget* parent)
{
    auto* icon = new GamePaintedView(
        [hue = &hue, heading, dim](QPainter& canvas, const QWidget& view) {
            LudoPlaneIconPainter(hue, heading, dim, gameTokens(&view).isDark()).paint(canvas, QSizeF(view.size()));
        },
        QSize(size, size), parent);
    icon->setFixedSize(size, size);
    return icon;
}

LudoSeatPanel::Sizes LudoSeatPanel::sizesFor(bool big, bool compact)
{
    // Big wins when both flags are set.
    if (big) return {56, 17, 14, 52};
    if (compact) return {36, 13, 12, 34};
    return {42, 14, 12, 40};
}

LudoSeatPanel::LudoSeatPanel(LudoSeatPanelInputs inputs, QWidget* parent) : QWidget(parent), in_(std::move(inputs))
{
    // Runs from 0 to 1 only as a measure of progress; animateTo maps it onto the highlight and the
    // opacity. Being no widget, it survives the clearing of children in rebuild.
    fade_ = new QVariantAnimation(this);
    fade_->setDuration(180);
    fade_->setStartValue(0.0);
    fade_->setEndValue(1.0);
    // The whole panel, its children included, fades when the seat retires.
    fadeEffect_ = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(fadeEffect_);
    rebuild(true);
}

// True for the moods in which the seat is playing. It decides both the highlight of the box and
// whether the die is dimmed.
bool LudoSeatPanel::active() const
{
    return in_.mood == LudoSeatMood::turn || in_.mood == LudoSeatMood::thinking || in_.mood == LudoSeatMood::autoPlay;
}

void LudoSeatPanel::setInputs(LudoSeatPanelInputs inputs)
{
    const auto turnOf = [](const LudoSeatPanelInputs& in) { return in.mood == LudoSeatMood::turn; };
    // Compared before the new inputs replace the old ones. These are the values that rebuild bakes
    // into the widgets; the turn counts because the status text gets its weight when it is made.
    // The hue is compared by address, and for the avatar only whether one is given matters, so a
    // different avatar function alone keeps the present face.
    const bool reshape = inputs.big != in_.big || inputs.compact != in_.compact || inputs.mirror != in_.mirror ||
                         inputs.showDie != in_.showDie || inputs.hue != in_.hue || inputs.name != in_.name ||
                         turnOf(inputs) != turnOf(in_) || bool(inputs.avatar) != bool(in_.avatar);
    in_ = std::move(inputs);
    if (reshape) rebuild(false);
    else restyle();
}

// Applies the inputs that need no new widgets. It uses the name, status, robot and face without a
// check, so rebuild must have made them first.
void LudoSeatPanel::restyle()
{
    status_->setText(in_.status);
    const bool turn = in_.mood == LudoSeatMood::turn;
    const QRgb base = in_.hue != nullptr ? in_.hue->base : ludoHue(QStringLiteral("red")).base;
    // The role is a function of the tokens and not a fixed colour, so it can be worked out again
    // for another theme. It holds copies of the turn flag and the base colour.
    status_->setRole([turn, base](const VeradTokens& t) { return turn ? base : t.inkSecondary; });
    name_->setRole([retired = in_.mood == LudoSeatMood::retired](const VeradTokens& t) { return retired ? t.inkMuted : t.ink; });
    robot_->setVisible(in_.mood == LudoSeatMood::autoPlay);
    if (dice_ != nullptr) {
        dice_->setDie(in_.die);
        dice_->setDim(!active());
    }
    QStringList spoken{in_.name, in_.status};
    if (in_.rank) spoken << QString::number(*in_.rank);
    // The panel is read out as one phrase: name, status and, when there is one, the rank, joined
    // by commas.
    setAccessibleName(spoken.join(QStringLiteral(", ")));
    animateTo(active() ? 1 : 0, in_.mood == LudoSeatMood::retired ? 0.55 : 1);
    face_->setGreyed(in_.mood == LudoSeatMood::retired);
    avatarBlock_->update();
    update();
}

void LudoSeatPanel::rebuild(bool first)
{
    // A widget takes only one layout, so the old one has to go before the new row is made below.
    delete layout();
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        child->hide();
        // The old children are hidden at once but deleted from the event loop, so a call that came
        // from one of them can still return. Only direct children are listed, as each takes its
        // own descendants along.
        child->deleteLater();
    }
    const Sizes sizes = sizesFor(in_.big, in_.compact);
    const LudoHue& hue = in_.hue != nullptr ? *in_.hue : ludoHue(QStringLiteral("red"));

    auto* block = new LudoAvatarBlock(*this, sizes.avatar, this);
    avatarBlock_ = block;
    // The caller's function makes the avatar with the block as its parent; without one the seat
    // shows the bot face in its hue.
    avatar_ = in_.avatar ? in_.avatar(block) : new LudoBotAvatar(hue, block);
    face_ = block->setAvatar(avatar_);

    words_ = new QWidget(this);
    auto* column = new QVBoxLayout(words_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    const Qt::Alignment side = in_.mirror ? Qt::AlignRight : Qt::AlignLeft;
    name_ = new GameLineText(in_.name, sizes.name, 700, gameInk, words_);
    name_->setAlignment(side | Qt::AlignVCenter);
    column->addWidget(name_, 0, side);
    auto* statusRow = new QHBoxLayout;
    statusRow->setSpacing(3);
    robot_ = new LudoRobotMark(sizes.status, words_);
    status_ = new GameLineText(in_.status, sizes.status, in_.mood == LudoSeatMood::turn ? 700 : 400, gameInkSecondary, words_);
    status_->setAlignment(side | Qt::AlignVCenter);
    statusRow->addWidget(robot_);
    statusRow->addWidget(status_);
    column->addLayout(statusRow);
    column->setAlignment(statusRow, side);

    // Null when the seat shows no die, which is why the later uses check it.
    dice_ = in_.showDie ? new LudoDice(in_.die, sizes.die, std::nullopt, {}, !active(), QString(), this) : nullptr;

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(8);
    // The widgets are added in the same order either way, and only the direction puts the avatar
    // at the other end for a mirrored seat.
    row->setDirection(in_.mirror ? QBoxLayout::RightToLeft : QBoxLayout::LeftToRight);
    row->addWidget(block);
    row->addWidget(words_);
    if (dice_ != nullptr) row->addWidget(dice_);
    // Children made after the panel is shown would show only on a queued event: until then the layout
    // counts them out and the table would place the panel at the size of its margins.
    block->show();
    words_->show();
    if (dice_ != nullptr) dice_->show();
    if (first) {
        // The first build sets its state directly, so the restyle below finds nothing to animate.
        // Later builds keep the current values, and restyle then fades from them to the new mood.
        highlight_ = active() ? 1 : 0;
        opacity_ = in_.mood == LudoSeatMood::retired ? 0.55 : 1;
        fadeEffect_->setOpacity(opacity_);
        fadeEffect_->setEnabled(opacity_ < 1);
    }
    restyle();
}

// Starts from the values shown now and not from the last target: a call that arrives when the
// highlight is at 0.4 continues from 0.4 and takes the full 180 ms again.
void LudoSeatPanel::animateTo(double highlight, double opacity)
{
    if (std::abs(highlight - highlight_) < 1e-9 && std::abs(opacity - opacity_) < 1e-9) return;
    fade_->stop();
    // Drops the handler of the previous fade. Left connected, it would write its own old start and
    // target on every step beside the new one.
    disconnect(fade_, nullptr, this, nullptr);
    // With reduced motion, or while the panel is hidden, the end state is set at once.
    if (VeradMotion::reduceMotion(this) || !isVisible()) {
        highlight_ = highlight;
        opacity_ = opacity;
        fadeEffect_->setOpacity(opacity_);
        // The effect is switched on only while the panel is partly transparent, so a fully opaque
        // one is painted without it.
        fadeEffect_->setEnabled(opacity_ < 1);
        update();
        return;
    }
    const double fromHighlight = highlight_;
    const double fromOpacity = opacity_;
    // The start and target are copied into the handler because it runs after this call has
    // returned.
    connect(fade_, &QVariantAnimation::valueChanged, this, [=, this](const QVariant& value) {
        const double t = value.toDouble();
        highlight_ = fromHighlight + (highlight - fromHighlight) * t;
        opacity_ = fromOpacity + (opacity - fromOpacity) * t;
        fadeEffect_->setOpacity(opacity_);
        fadeEffect_->setEnabled(opacity_ < 1);
        update();
    });
    fade_->start();
}

// The parts from left to right as they stand on screen. It sorts by the real positions, so the
// answer holds only once the layout has placed them.
std::vector<QWidget*> LudoSeatPanel::rowOrder() const
{
    std::vector<QWidget*> order{avatarBlock_, words_};
    if (dice_ != nullptr) order.push_back(dice_);
    std::sort(order.begin(), order.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
    return order;
}

void LudoSeatPanel::paintEvent(QPaintEvent*)
{
    const VeradTokens& tokens = gameTokens(this);
    const QRgb base = in_.hue != nullptr ? in_.hue->base : ludoHue(QStringLiteral("red")).base;
    QPainter canvas(this);
    canvas.setRenderHint(QPainter::Antialiasing);
    // Three pixels of room hold the outer half of the widest glow stroke, which is 6 wide.
    const QRectF box = QRectF(rect()).adjusted(3, 3, -3, -3);
    const double radius = 14;
    if (highlight_ > 0) {
        // The glow: a few widening strokes fading out around the box.
        for (int ring = 3; ring >= 1; --ring) {
            // Widths of 6, 4 and 2 over the same outline overlap, so the glow is densest at the
            // edge. The inner halves are covered by the fill drawn later.
            canvas.setPen(QPen(ludoAlpha(QColor::fromRgba(base), 0.10 * highlight_), ring * 2.0));
            canvas.setBrush(Qt::NoBrush);
            canvas.drawRoundedRect(box, radius, radius);
        }
    }
    // highlight_ runs from 0 to 1 and moves fill and border together from the plain box to the
    // seat's hue, with a stronger tint on a dark theme.
    const QColor fill = ludoLerp(QColor::fromRgba(tokens.surface), tinted(tokens.surface, base, tokens.isDark() ? 0.22 : 0.12), highlight_);
    const QColor border = ludoLerp(QColor::fromRgba(tokens.line), QColor::fromRgba(base), highlight_);
    canvas.setBrush(fill);
    // The border grows from 1 to 2 pixels as the highlight comes in.
    canvas.setPen(QPen(border, 1 + highlight_));
    canvas.drawRoundedRect(box, radius, radius);
}

} // namespace kavo::ludo
