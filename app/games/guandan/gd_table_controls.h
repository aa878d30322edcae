// The small moving parts of the guandan table: the red felt in a light and a dark scheme (recorded once per
// size and scheme), the count pill beside a seat, the countdown ring and the cards flying between seats.
#pragma once

#include "games/cards/cards_face.h"
#include "games/cards/cards_painters.h"
#include "games/guandan/gd_forms.h"
#include "games/shell/recorded_picture_cache.h"

#include <QAbstractAnimation>
#include <QImage>
#include <QObject>
#include <QPointF>
#include <QWidget>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace kavo {
class VeradAnimation;
}

namespace kavo::guandan {

// The felt over the whole rectangle: base, texture, emblem, suit marks and vignette.
void paintGdFelt(QPainter& painter, QSizeF size, bool dark);

// The felt behind a table: each size and scheme recorded once, replayed after.
class GdFelt final : public QWidget {
public:
    explicit GdFelt(bool dark, QWidget* parent = nullptr);
    void setDark(bool dark);
    [[nodiscard]] bool dark() const { return dark_; }
    [[nodiscard]] int recorded() const { return cache_.size(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool dark_;
    RecordedPictureCache cache_{4};
    QImage image_;
    QString imageKey_;
};

// The turn countdown around an avatar: the card tables' ring on a darker track.
struct GdRingPainter : cards::DdzRingPainter {
    GdRingPainter(double fraction, QRgb color) : DdzRingPainter{fraction, color, qRgba(0, 0, 0, 77)} {}
};

// The countdown ring kept as an image while its arc, colour, size, density and place within the device pixel
// stay: the clock moves a few times a second, the table's frames far more often.
class GdKeptRing final {
public:
    // Paints the ring over the square as painter would, from the kept image where it can.
    void paint(QPainter& painter, const GdRingPainter& ring, const QRectF& square);
    [[nodiscard]] int paintings() const { return paintings_; }

private:
    QImage image_;
    QString key_;
    int paintings_ = 0;
};

// Mint above 10 s left, amber above 5 s, else red.
[[nodiscard]] QRgb gdRingColor(std::int64_t remainingMs);

inline constexpr QRgb kGdPillAmber = 0xE6F59E0B;
inline constexpr QRgb kGdPillDark = 0x66000000;

// How many cards a seat holds: "10+" until the seat reports its count, the number in amber after; pulsing
// over 700 ms while a reported count is 1..5 (never while motion is reduced).
class GdCountPill final : public QWidget {
public:
    static constexpr int kPulseMs = 700;

    GdCountPill(std::optional<int> count, bool reported, QWidget* parent = nullptr);
    ~GdCountPill() override;
    void setInputs(std::optional<int> count, bool reported);
    [[nodiscard]] bool alarm() const;
    [[nodiscard]] QString text() const;
    [[nodiscard]] QRgb color() const;
    [[nodiscard]] bool pulsing() const;
    [[nodiscard]] double pulse() const;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void sync();
    std::optional<int> count_;
    bool reported_;
    VeradAnimation* pulse_ = nullptr;
    cards::DdzCardArt art_;
    cards::DdzKeptSoftImage glowImage_;
};

struct GdFlight {
    int card = 0;
    GdSpot from = GdSpot::me;
    std::optional<GdSpot> to; // none: the layer's centre
    int delayMs = 0;
    std::optional<std::int64_t> start;
    double t = 0;
};

class GdFlightController final : public QObject {
    Q_OBJECT
public:
    explicit GdFlightController(QObject* parent = nullptr) : QObject(parent) {}
    void launch(int card, GdSpot from, std::optional<GdSpot> to, int delayMs = 0);
    [[nodiscard]] const std::vector<GdFlight>& flights() const { return flights_; }
    std::vector<GdFlight>& mutableFlights() { return flights_; }
    [[nodiscard]] int serial() const { return serial_; }

signals:
    void changed();

private:
    std::vector<GdFlight> flights_;
    int serial_ = 0;
};

// Where a flying card is drawn at progress t.
struct GdFlightPose {
    QPointF centre;
    double scale = 1;
    double angle = 0; // radians, clockwise positive
    double opacity = 1;
    double glow = 0;
};

// The arc's control point: 0.25 of the distance above the midpoint, at most 120.
[[nodiscard]] QPointF gdFlightControl(QPointF a, QPointF b);
[[nodiscard]] GdFlightPose gdFlightPose(QPointF a, QPointF b, double t);

// The gold glow under a flying card of the rectangle, at the pose's strength taken to the nearest 1/32: with
// art, kept as an image per step (its five wide layers cost more than the card); without, painted afresh.
void paintGdFlightGlow(QPainter& painter, const QRectF& rect, double glow, cards::DdzCardArt* art);

// Cards in flight over the table, taking no input; its ticker runs only while flights exist.
class GdFlightLayer final : public QWidget {
public:
    GdFlightLayer(GdFlightController* controller, std::map<GdSpot, QPointF> anchors, QPointF centre, double cardWidth,
                  int level, QWidget* parent = nullptr, cards::DdzCardArt* art = nullptr);
    ~GdFlightLayer() override;
    void setGeometryInputs(std::map<GdSpot, QPointF> anchors, QPointF centre, double cardWidth, int level);
    void setController(GdFlightController* controller);

    [[nodiscard]] bool ticking() const;
    // The ends of a flight: an absent spot (or none for the target) is the centre.
    [[nodiscard]] std::pair<QPointF, QPointF> endsOf(const GdFlight& flight) const;
    // The flights drawn now: started and past zero.
    [[nodiscard]] std::vector<GdFlight> visible() const;
    void tick(std::int64_t elapsed);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    class Ticker;
    void changedFlights();

    GdFlightController* controller_;
    QMetaObject::Connection connection_;
    std::map<GdSpot, QPointF> anchors_;
    QPointF centre_;
    double cardWidth_;
    int level_;
    Ticker* ticker_;
    cards::DdzCardArt* art_;
    std::unique_ptr<cards::DdzCardArt> ownArt_;
};

} // namespace kavo::guandan
