/*
 * Draws the table's felt, countdown ring and count pill, and moves cards through the air between
 * seats. Costly drawing is kept as an image and remade only when the key describing it changes, so
 * frequent repaints mostly copy pixels. The pill runs its pulse from its own state through one
 * function that starts or stops it. A flight begins in the controller, whose signal starts the
 * layer's ticker. Each tick turns elapsed time into a progress value in the controller's shared
 * list, and painting turns that value into a pose on a curve. Both the pill and the flight layer
 * look at visibility and reduced motion before starting anything, so they check again when shown.
 */
#include "games/guandan/gd_table_controls.h"

#include "games/cards/cards_table_widgets.h"
#include "games/guandan/gd_cards.h"
#include "verad/verad_animation.h"
#include "verad/verad_animation_driver.h"
#include "verad/verad_motion.h"
#include "verad/verad_raster_cache.h"

#include <QEasingCurve>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kavo::guandan {

namespace {

// Multiplies the colour's own alpha, so 0xFFFFFFFF at 0.04 becomes white at 4 % while a
// half-transparent input would end at 2 %.
QColor shaded(QRgb rgb, double opacity)
{
    QColor color = QColor::fromRgba(rgb);
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

// The halves meet at 0.5: 4 * 0.125 and 1 - 1 / 2 both give 0.5. An input of 0.25 gives 0.0625, a
// slow start that is mirrored at the end.
double easeInOutCubic(double x)
{
    return x < 0.5 ? 4 * x * x * x : 1 - std::pow(-2 * x + 2, 3) / 2;
}

QPointF lerp(QPointF a, QPointF b, double u) { return a + (b - a) * u; }

} // namespace

void paintGdFelt(QPainter& p, QSizeF size, bool dark)
{
    const double w = size.width();
    const double h = size.height();
    const double m = std::min(w, h);
    const QRectF all(QPointF(0, 0), size);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Base: a radial gradient a little above the middle.
    {
        // The centre lies at 0.4 of the height. On 800 x 400 it is (400, 160) with radius 420, and
        // the far corners beyond that radius take the end colour.
        const QPointF centre(w / 2, h / 2 - 0.2 * h / 2);
        QRadialGradient base(centre, 1.05 * std::max(w, h) / 2);
        base.setColorAt(0, QColor::fromRgba(dark ? 0xFF5A1A26 : 0xFFA8333F));
        base.setColorAt(1, QColor::fromRgba(dark ? 0xFF240A10 : 0xFF5C1522));
        p.fillRect(all, base);
    }
    // Texture: rows of rings and small squares.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(shaded(0xFFFFFFFF, dark ? 0.028 : 0.04), 0.9));
    // Odd rows start half a step in, which staggers the pattern. The row number is rounded because
    // y is a sum of fractional steps. Running 30 past the right and bottom leaves marks cut by the
    // edge instead of a bare strip.
    for (double y = 0; y < h + 30; y += 25.8) {
        const int row = int(std::lround(y / 25.8));
        for (double x = row % 2 == 1 ? 15 : 0; x < w + 30; x += 30) {
            p.drawEllipse(QPointF(x, y), 4.2, 4.2);
            p.drawRect(QRectF(x - 1.3, y - 1.3, 2.6, 2.6));
        }
    }
    // Emblem: two ovals and two turned card outlines.
    const QPointF e(w / 2, 0.42 * h);
    // The shorter side sets the emblem's unit, so a wide area does not stretch it. With a shorter
    // side of 400 it is 108, and the outer oval reaches 145.8 sideways and 94.5 up and down.
    const double d = 0.27 * m;
    const QColor gold = shaded(0xFFFFD98A, dark ? 0.07 : 0.1);
    p.setPen(QPen(gold, 1.4));
    p.drawEllipse(e, 2.7 * d / 2, 1.75 * d / 2);
    p.setPen(QPen(gold, 0.8));
    p.drawEllipse(e, 2.46 * d / 2, 1.53 * d / 2);
    p.setPen(QPen(gold, 1.4));
    // Moving the origin to the card's centre first makes it turn about itself. The angle is 0.18
    // radians, converted because the painter takes degrees: about 10.3 to each side.
    for (const double side : {-1.0, 1.0}) {
        p.save();
        p.translate(e + QPointF(side * 0.16 * d, 0));
        p.rotate(side * 0.18 * 180 / std::numbers::pi);
        p.drawRoundedRect(QRectF(-0.25 * d, -0.36 * d, 0.5 * d, 0.72 * d), 0.06 * d, 0.06 * d);
        p.restore();
    }
    // Eight suit marks around the emblem.
    const QColor mark = shaded(0xFFFFD98A, dark ? 0.06 : 0.09);
    // The marks stand 45 degrees apart with their centres almost on the outer oval (1.36 against
    // 1.35 units sideways). Taking i modulo 4 uses each suit twice, on opposite sides.
    for (int i = 0; i < 8; ++i) {
        const double a = i * std::numbers::pi / 4;
        const QPointF c = e + QPointF(1.36 * d * std::cos(a), 0.88 * d * std::sin(a));
        p.fillPath(cards::ddzSuitPath(i % 4, QRectF(c - QPointF(7, 7), QSizeF(14, 14))), mark);
    }
    // Vignette.
    {
        // Fully clear up to 60 % of the radius, so only the outer part of the table darkens.
        QRadialGradient vignette(QPointF(w / 2, h / 2), 0.95 * std::max(w, h) / 2);
        vignette.setColorAt(0.6, QColor(0, 0, 0, 0));
        vignette.setColorAt(1, shaded(0xFF000000, dark ? 0.38 : 0.26));
        p.fillRect(all, vignette);
    }
    p.restore();
}

GdFelt::GdFelt(bool dark, QWidget* parent) : QWidget(parent), dark_(dark)
{
    setObjectName(QStringLiteral("gd-felt"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // It paints every pixel: the table's fill under it is skipped.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void GdFelt::setDark(bool dark)
{
    if (dark == dark_) return;
    dark_ = dark;
    update();
}

void GdFelt::paintEvent(QPaintEvent*)
{
    const QSizeF size = QSizeF(this->size());
    // Size and scheme are both in the key, so a resize or a scheme change needs no explicit
    // clearing.
    const QString key = QStringLiteral("%1x%2:%3").arg(width()).arg(height()).arg(dark_ ? u"dark" : u"light");
    const QPicture& picture = cache_.picture(key, [&](QPainter& p) { paintGdFelt(p, size, dark_); });
    // Replaying the recording walks every command of it: the felt is replayed once per size, scheme and
    // pixel ratio into an image, and only the image is drawn after (the countdown rings repaint 5 times a second).
    QPainter painter(this);
    const double ratio = veradPixelRatio(painter);
    const QString shown = key + QStringLiteral("@") + QString::number(ratio);
    if (shown != imageKey_) {
        // The felt covers the whole image: kept opaque, it is drawn as a copy rather than a blend.
        image_ = QImage((QSizeF(this->size()) * ratio).toSize(), QImage::Format_RGB32);
        // The ratio has to be set before a painter opens on the image, so that the recording, made
        // in widget units, fills all its pixels. At ratio 1.5 a 400 x 300 felt becomes 600 x 450
        // pixels.
        image_.setDevicePixelRatio(ratio);
        image_.fill(Qt::black);
        QPainter onto(&image_);
        onto.drawPicture(0, 0, picture);
        imageKey_ = shown;
    }
    painter.drawImage(0, 0, image_);
}

// Keeps the last ring as an image in device pixels and copies it until something in the key
// changes. One object holds one image, so rings painted in turn through the same object would keep
// replacing each other.
void GdKeptRing::paint(QPainter& p, const GdRingPainter& ring, const QRectF& square)
{
    const QTransform device = p.deviceTransform();
    const double k = device.m11();
    // A copy matches the painted ring only under a plain, equal, positive scale. Rotation, shear,
    // mirroring or unequal scales paint the ring directly. Writing !(k > 0) also catches a NaN,
    // and past this point the transform can be inverted.
    if (device.type() > QTransform::TxScale || !(k > 0) || std::abs(k - device.m22()) > 1e-9) {
        p.save();
        p.translate(square.topLeft());
        ring.paint(p, square.size());
        p.restore();
        return;
    }
    // The image starts at a whole device pixel a pixel before the square; the square's place within its pixel
    // is part of the key, so the copy lands where the painted ring would.
    const QPointF at = device.map(square.topLeft());
    // A square starting at device x 10.4 gives whole 9 and within 1.4. The offset stays from 1 up
    // to 2, which leaves at least a pixel for soft edges.
    const QPoint whole(int(std::floor(at.x())) - 1, int(std::floor(at.y())) - 1);
    const QPointF within = at - QPointF(whole);
    // Clamped so the span stays within one turn: half the time left gives 2880 sixteenths. An
    // empty ring gets -1, which keeps it apart from a sliver that rounds to 0.
    const double f = std::clamp(ring.fraction, 0.0, 1.0);
    // The arc's span as drawArc takes it, in sixteenths of a degree.
    const long span = f > 0 ? std::lround(f * 360 * 16) : -1;
    // Moving the square by whole device pixels leaves the key alone, so the image is reused at the
    // new place.
    const QString key = QStringLiteral("%1|%2|%3x%4@%5+%6,%7")
                            .arg(span)
                            .arg(ring.color, 0, 16)
                            .arg(square.width())
                            .arg(square.height())
                            .arg(k)
                            .arg(within.x())
                            .arg(within.y());
    if (key != key_) {
        // For a 54 wide square at scale 1 and offset 1.4, 55.4 rounds up to 56 and the margin
        // makes it 58.
        const QSize pixels(int(std::ceil(square.width() * k + within.x())) + 2, int(std::ceil(square.height() * k + within.y())) + 2);
        image_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        image_.fill(Qt::transparent);
        QPainter q(&image_);
        // The offset is in device pixels, so it is set before the scale; in the other order it
        // would be multiplied by k.
        q.translate(within);
        q.scale(k, k);
        ring.paint(q, square.size());
        key_ = key;
        ++paintings_;
    }
    p.save();
    // This product cancels the painter's own scale, so image pixel (0, 0) lands on device pixel
    // whole and each image pixel covers exactly one device pixel, with no resampling.
    p.setWorldTransform(QTransform::fromTranslate(whole.x(), whole.y()) * device.inverted() * p.worldTransform());
    p.drawImage(QPointF(0, 0), image_);
    p.restore();
}

QRgb gdRingColor(std::int64_t remainingMs)
{
    return cards::ddzTimeLeftColor(remainingMs);
}

GdCountPill::GdCountPill(std::optional<int> count, bool reported, QWidget* parent)
    : QWidget(parent), count_(count), reported_(reported)
{
    setObjectName(QStringLiteral("gd-count-pill"));
    setAttribute(Qt::WA_TranslucentBackground);
    // The fixed size includes the glow's reach on all sides, since a widget cannot paint outside
    // itself.
    setFixedSize(sizeHint());
    setAccessibleName(text());
    sync();
}

GdCountPill::~GdCountPill() = default;

void GdCountPill::setInputs(std::optional<int> count, bool reported)
{
    // The fields change first because the name, the alarm and the pulse are all derived from them.
    count_ = count;
    reported_ = reported;
    setAccessibleName(text());
    sync();
    update();
}

bool GdCountPill::alarm() const
{
    // An unknown count stands in as 99 and so never alarms. Reported counts of 1 to 5 do; 0 does
    // not.
    const int n = count_.value_or(99);
    return reported_ && n > 0 && n < 6;
}

QString GdCountPill::text() const
{
    // An unreported count reads "10+" even when the number is known, both on the pill and in the
    // accessible name.
    return count_ && reported_ ? QString::number(*count_) : QStringLiteral("10+");
}

// Amber marks any reported count, so 8 is amber but does not pulse.
QRgb GdCountPill::color() const { return count_ && reported_ ? kGdPillAmber : kGdPillDark; }

bool GdCountPill::pulsing() const { return pulse_ && pulse_->isRunning(); }

double GdCountPill::pulse() const { return pulse_ ? pulse_->value() : 0; }

QSize GdCountPill::sizeHint() const
{
    const int reach = int(cards::DdzPillBackPainter::kGlowReach);
    return {54 + 2 * reach, 24 + 2 * reach};
}

// Brings the pulse in line with the current state and may be called repeatedly. A pulse already
// running is left alone, so going from 5 to 4 cards does not restart the beat.
void GdCountPill::sync()
{
    const bool wanted = alarm() && isVisible() && !VeradMotion::reduceMotion(this);
    if (wanted && !pulsing()) {
        if (!pulse_) pulse_ = new VeradAnimation(this, 0.0);
        // Each finished run starts the opposite one: ending at 1 leads back to 0, ending at 0
        // leads to 1. The alarm is asked again here, so the chain ends once it is over.
        pulse_->setOnFinished([this] {
            if (!alarm()) return;
            pulse_->animateTo(pulse_->value() > 0.5 ? 0 : 1, std::chrono::milliseconds(kPulseMs),
                              QEasingCurve(QEasingCurve::InOutSine));
        });
        pulse_->animateTo(1, std::chrono::milliseconds(kPulseMs), QEasingCurve(QEasingCurve::InOutSine));
    } else if (!wanted && pulse_) {
        // The callback is removed before stopping so that no finish can start another run; the
        // jump to 0 then clears the leftover glow.
        pulse_->setOnFinished({});
        pulse_->stop();
        pulse_->jumpTo(0);
    }
}

void GdCountPill::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The call in the constructor finds the pill not yet visible, so a pill created in alarm gets
    // its pulse here.
    sync();
}

void GdCountPill::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    cards::DdzPillBackPainter back;
    back.active = alarm();
    back.pulse = pulse();
    back.color = color();
    back.glowImage = &glowImage_;
    back.paint(p, QSizeF(size()));
    const QRectF pill = cards::DdzPillBackPainter::pillBox(QSizeF(size()));
    const double cardW = 11;
    // A card 11 wide is 11 / 0.7, about 15.7, high and is centred in the height. The text starts 4
    // after it and ends 4 before the pill's right edge.
    const QRectF card(pill.left() + 8, (height() - cardW / 0.7) / 2, cardW, cardW / 0.7);
    cards::paintDdzCard(p, card, 0, font().family(), {false, false}, &art_);
    QFont f = font();
    // Qt 6.4 sets no font features; the count is one or two figures at a fixed place.
    f.setPixelSize(13);
    f.setWeight(QFont::ExtraBold);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(card.right() + 4, 0, pill.right() - card.right() - 8, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

// The start time stays empty until the layer's next tick sets it, so the delay counts from that
// tick. Without a target spot the card flies to the centre.
void GdFlightController::launch(int card, GdSpot from, std::optional<GdSpot> to, int delayMs)
{
    ++serial_;
    flights_.push_back({card, from, to, delayMs, std::nullopt, 0});
    emit changed();
}

// Lifts the midpoint by a quarter of the distance, at most 120. From (0, 0) to (400, 0) the
// control point is (200, -100), and the curve itself peaks at half that height.
QPointF gdFlightControl(QPointF a, QPointF b)
{
    const QPointF d = b - a;
    return (a + b) / 2 - QPointF(0, std::min(0.25 * std::hypot(d.x(), d.y()), 120.0));
}

GdFlightPose gdFlightPose(QPointF a, QPointF b, double t)
{
    const double u = easeInOutCubic(std::clamp(t, 0.0, 1.0));
    const QPointF c = gdFlightControl(a, b);
    GdFlightPose pose;
    pose.centre = lerp(lerp(a, c, u), lerp(c, b, u), u);
    const double arch = std::sin(std::numbers::pi * u);
    pose.scale = 1 + 0.35 * arch;
    pose.glow = 0.7 * arch;
    // The tilt runs from half a radian to none, so the card lands straight; its sign follows the
    // horizontal direction.
    pose.angle = (1 - u) * 0.5 * (b.x() >= a.x() ? 1 : -1);
    pose.opacity = t <= 1 ? 1 : std::clamp(1 - (t - 1) / 0.15, 0.0, 1.0);
    return pose;
}

class GdFlightLayer::Ticker final : public QAbstractAnimation {
public:
    explicit Ticker(GdFlightLayer* layer) : QAbstractAnimation(layer), layer_(layer) {}
    // A duration of -1 means no fixed end: the clock runs until the layer stops it.
    int duration() const override { return -1; }

protected:
    void updateCurrentTime(int currentTime) override { layer_->tick(currentTime); }

private:
    GdFlightLayer* layer_;
};

GdFlightLayer::GdFlightLayer(GdFlightController* controller, std::map<GdSpot, QPointF> anchors, QPointF centre,
                             double cardWidth, int level, QWidget* parent, cards::DdzCardArt* art)
    : QWidget(parent), controller_(nullptr), anchors_(std::move(anchors)), centre_(centre), cardWidth_(cardWidth),
      level_(level), ticker_(new Ticker(this)), art_(art)
{
    // A shared art object is only pointed to and must outlive the layer; without one the layer
    // owns its own.
    if (!art_) {
        ownArt_ = std::make_unique<cards::DdzCardArt>();
        art_ = ownArt_.get();
    }
    setObjectName(QStringLiteral("gd-flight-layer"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    setController(controller);
}

// The ticker is a child object, deleted only after the layer's own members are gone, so it is
// stopped while they still exist.
GdFlightLayer::~GdFlightLayer() { ticker_->stop(); }

void GdFlightLayer::setController(GdFlightController* controller)
{
    // The constructor starts with a null controller so that this test lets the first real one
    // through to be connected.
    if (controller == controller_) return;
    disconnect(connection_);
    controller_ = controller;
    if (controller_) connection_ = connect(controller_, &GdFlightController::changed, this, [this] { changedFlights(); });
    changedFlights();
}

// Ends are looked up at paint time, so cards in the air keep their progress and continue along the
// new path.
void GdFlightLayer::setGeometryInputs(std::map<GdSpot, QPointF> anchors, QPointF centre, double cardWidth, int level)
{
    anchors_ = std::move(anchors);
    centre_ = centre;
    cardWidth_ = cardWidth;
    level_ = level;
    update();
}

bool GdFlightLayer::ticking() const { return ticker_->state() == QAbstractAnimation::Running; }

void GdFlightLayer::changedFlights()
{
    if (!controller_) return;
    if (VeradMotion::reduceMotion(this)) {
        // Motion reduced: a card is placed at its end at once.
        controller_->mutableFlights().clear();
        update();
        return;
    }
    // While the layer is hidden, flights wait in the list. A flight launched while the ticker runs
    // needs nothing here, as the next tick gives it a start.
    if (!controller_->flights().empty() && !ticking() && isVisible()) {
        // A restarted ticker counts from 0 again, so start times from an earlier run would be
        // wrong.
        for (GdFlight& flight : controller_->mutableFlights()) flight.start.reset();
        ticker_->start();
        if (VeradClockAnimationDriver* driver = VeradClockAnimationDriver::current()) driver->wake();
    }
    update();
}

void GdFlightLayer::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    changedFlights();
}

void GdFlightLayer::tick(std::int64_t elapsed)
{
    if (!controller_) return;
    std::vector<GdFlight>& flights = controller_->mutableFlights();
    for (GdFlight& flight : flights) {
        // With a delay of 200 and a first tick at 16 the start is 216. Progress is negative until
        // then, 0.5 at 566, and the flight is removed from 1021 on.
        if (!flight.start) flight.start = elapsed + flight.delayMs;
        flight.t = double(elapsed - *flight.start) / 700.0;
    }
    // This removes finished flights from the controller's own list. Stopping on an empty list lets
    // the next launch begin with a fresh clock.
    std::erase_if(flights, [](const GdFlight& flight) { return flight.t >= 1.15; });
    if (flights.empty()) ticker_->stop();
    update();
}

std::pair<QPointF, QPointF> GdFlightLayer::endsOf(const GdFlight& flight) const
{
    const auto at = [this](GdSpot spot) {
        const auto it = anchors_.find(spot);
        // A spot without an anchor falls back to the centre, so a flight always has two ends.
        return it == anchors_.end() ? centre_ : it->second;
    };
    return {at(flight.from), flight.to ? at(*flight.to) : centre_};
}

std::vector<GdFlight> GdFlightLayer::visible() const
{
    std::vector<GdFlight> shown;
    if (!controller_) return shown;
    // Flights still waiting out their delay have no progress above 0 and are left out, so no card
    // lies at its origin beforehand.
    for (const GdFlight& flight : controller_->flights())
        if (flight.start && flight.t > 0) shown.push_back(flight);
    return shown;
}

void paintGdFlightGlow(QPainter& painter, const QRectF& rect, double glow, cards::DdzCardArt* art)
{
    // Rounding to 32 steps limits how many glow images can be kept: 0.7 becomes 22 / 32, or
    // 0.6875. Values that round to 0 draw nothing.
    const double step = std::round(std::clamp(glow, 0.0, 1.0) * 32) / 32;
    if (step <= 0) return;
    const QRgb colour = shaded(0xFFFFD166, step).rgba();
    const auto paint = [colour](QPainter& p, const QRectF& box) { paintGdGlow(p, box, 0.09 * box.width(), colour, 18, 2); };
    if (!art) {
        painter.save();
        painter.translate(rect.topLeft());
        paint(painter, QRectF(QPointF(0, 0), rect.size()));
        painter.restore();
        return;
    }
    // The layers reach 20 points past the card.
    art->paintKept(painter, rect, QStringLiteral("gd-flight-glow|%1").arg(colour, 0, 16), 22, paint);
}

void GdFlightLayer::paintEvent(QPaintEvent*)
{
    const std::vector<GdFlight> shown = visible();
    if (shown.empty()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QSizeF size(cardWidth_, cardWidth_ / 0.7);
    for (const GdFlight& flight : shown) {
        const auto [a, b] = endsOf(flight);
        const GdFlightPose pose = gdFlightPose(a, b, flight.t);
        p.save();
        p.setOpacity(pose.opacity);
        p.translate(pose.centre);
        p.rotate(pose.angle * 180 / std::numbers::pi);
        p.scale(pose.scale, pose.scale);
        // Applied to the card first, this puts its centre on the origin, so the scale and rotation
        // set above act about the middle.
        p.translate(-size.width() / 2, -size.height() / 2);
        const QRectF rect(QPointF(0, 0), size);
        // The glow goes first so that the card covers its inner part.
        paintGdFlightGlow(p, rect, pose.glow, art_);
        paintGdCard(p, rect, flight.card, true, font().family(), level_, true, art_);
        p.restore();
    }
}

} // namespace kavo::guandan
