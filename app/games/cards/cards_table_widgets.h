// The widgets that stand on a card table: the trick area's geometry, the turn countdown and the clock it is
// read on, the avatar with its countdown ring, the seconds and card-count pills, the pill background, the
// tag, the speech bubble, the entrance of a played set, the played set and the robot face. Plain views
// over ready values; none reads a game's state.
#pragma once

#include "games/shell/game_ticker.h"
#include "games/cards/cards_countdown.h"
#include "games/cards/cards_hand.h"
#include "games/cards/cards_painters.h"
#include "games/cards/cards_seconds_pill.h"
#include "games/shell/game_now.h"
#include "verad/gem_icon.h"

#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QPointF>
#include <QWidget>

#include <optional>

namespace kavo {
class VeradAnimation;
}

namespace kavo::cards {

struct DdzTrickArea {
    QSizeF size;
    DdzRowAlign alignment = DdzRowAlign::center;

    struct Fit {
        double cardWidth = 0;
        int perRow = 1;
        friend bool operator==(const Fit&, const Fit&) = default;
    };
    // The card width (from the start width down in steps of 2, never below min) and cards per row at which
    // count overlapping cards fit the area's height.
    [[nodiscard]] Fit fit(int count, double startWidth, double min = 26) const;
};

// The time the table's countdowns are read at.
using DdzClock = GameTickerOf<GameInstant>;

// A seat's countdown on the games' clock.
using DdzCountdown = CardsCountdownOf<GameInstant>;

// Mint above 10 s left, amber above 5 s, red below.
[[nodiscard]] inline QRgb ddzTimeLeftColor(std::int64_t remainingMs) { return cardsTimeLeftColor(remainingMs, 10000, 5000); }

// The robot face of a computer seat, in its seat's colour: by seat modulo 3 (taken non-negative).
[[nodiscard]] QWidget* ddzRobotAvatar(int seat, QWidget* parent = nullptr);
[[nodiscard]] QRgb ddzRobotColor(int seat);

// A small coloured label.
class DdzTag final : public QWidget {
public:
    DdzTag(QString text, QRgb background, QRgb foreground, QWidget* parent = nullptr);
    [[nodiscard]] QSize sizeHint() const override;
    // Paints the tag with its top-left corner at the point.
    static void paintTag(QPainter& painter, QPointF at, const QString& text, QRgb background, QRgb foreground);
    [[nodiscard]] static QSizeF sizeOf(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QRgb background_;
    QRgb foreground_;
};

struct DdzAvatarInputs {
    std::function<QWidget*(QWidget* parent)> avatar;
    double size = 48;
    DdzClock* clock = nullptr;
    std::optional<DdzCountdown> countdown;
    bool active = false;
    bool trusted = false;
    bool doubled = false;
    std::optional<DdzHat> hat;
};

// A square of size + 10 with the glow, the disc, the countdown ring, the hat, the doubled tag and the
// robot badge. The widget leaves room around the square for the pieces that stick out of it.
class DdzAvatar final : public QWidget {
    Q_OBJECT
public:
    explicit DdzAvatar(DdzAvatarInputs inputs, QWidget* parent = nullptr);
    // The square within the widget.
    [[nodiscard]] QRectF square() const;
    // The doubled tag's box within the widget, standing out past the square's top right, when doubled.
    [[nodiscard]] std::optional<QRectF> doubledTag() const;
    [[nodiscard]] const DdzAvatarInputs& inputs() const { return inputs_; }
    [[nodiscard]] QSize sizeHint() const override { return size(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DdzAvatarInputs inputs_;
    QMarginsF margins_;
    QWidget* face_ = nullptr;
};

// The tables' seconds pill: the clock glyph and the seconds at 13 px, weight 800, on the time-left colour.
struct DdzSecondsLook {
    [[nodiscard]] static QRgb color(std::int64_t remainingMs) { return ddzTimeLeftColor(remainingMs); }
    [[nodiscard]] static QSize size(const QWidget& pill);
    static void paint(QPainter& painter, const QWidget& pill, int seconds, QRgb color);
};
using DdzSecondsPill = CardsSecondsPillOf<GameInstant, DdzSecondsLook>;

// A pill of a colour behind a child; with active, the pulsing red pill under the pulse value.
class DdzPillBackground final : public QWidget {
public:
    DdzPillBackground(QWidget* child, bool active, QRgb color, QWidget* parent = nullptr);
    void setPulse(double pulse);
    [[nodiscard]] const DdzPillBackPainter& pillPainter() const { return painter_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DdzPillBackPainter painter_;
};

// The cards left in a hand: a tiny card back (a warning glyph when warn) and the count, pulsing red
// while warn (not while motion is reduced).
class DdzCountPill final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPulseMs = 700;

    DdzCountPill(int count, bool warn, QWidget* parent = nullptr);
    ~DdzCountPill() override;
    void setInputs(int count, bool warn);
    [[nodiscard]] double pulse() const;
    [[nodiscard]] bool pulsing() const;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The room kept round the pill for its glow: all of the glow's reach while warn, none while calm.
    [[nodiscard]] int glowRoom() const;
    void sync();
    int count_;
    bool warn_;
    VeradAnimation* pulse_ = nullptr;
    DdzCardArt art_;
    DdzKeptSoftImage glowImage_;
};

enum class DdzBubbleTone { plain, warm, hot };

class DdzBubble final : public QWidget {
public:
    DdzBubble(QString text, DdzBubbleTone tone, std::optional<GemIconData> icon, QPointF alignment,
              QWidget* parent = nullptr);
    ~DdzBubble() override;
    // Background and text colours of a tone.
    [[nodiscard]] static std::pair<QRgb, QRgb> colorsOf(DdzBubbleTone tone);
    [[nodiscard]] const DdzBubblePainter& bubblePainter() const { return painter_; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    DdzBubbleTone tone_;
    std::unique_ptr<GemIconData> icon_;
    DdzBubblePainter painter_;
};

// The entrance of a child: over 210 ms (ease-out cubic) it moves in from the offset, shrinks from 1.14 to
// its size and fades in. A new id replays it; the same id does not. Left out while motion is reduced.
class DdzEnter final : public QWidget {
public:
    static constexpr int kEnterMs = 210;

    DdzEnter(QString id, QPointF from, QWidget* child, QWidget* parent = nullptr);
    void setId(const QString& id);
    [[nodiscard]] double progress() const;
    [[nodiscard]] QWidget* child() const { return child_; }
    // Where and how the child is drawn at the progress: its shift, scale and opacity.
    struct Frame {
        QPointF shift;
        double scale = 1;
        double opacity = 1;
    };
    [[nodiscard]] static Frame frameAt(QPointF from, double t);
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void start();
    bool pending_ = false;
    QString id_;
    QPointF from_;
    QWidget* child_;
    VeradAnimation* enter_;
    QPixmap snapshot_;
};

// A played set: its card row, and under it the combination's label on a dark chip.
class DdzPlayedCards final : public QWidget {
public:
    DdzPlayedCards(std::vector<int> cards, double cardWidth, std::optional<QString> label, DdzRowAlign alignment,
                   int perRow, QWidget* parent = nullptr, DdzCardArt* art = nullptr);
    [[nodiscard]] QSize sizeHint() const override;
    // The cards and label painted afresh; the widget paints them from an image kept while its size, font and
    // density stay (the cards and label never change), at a whole density with its corner on a whole device
    // pixel.
    void paintRow(QPainter& painter) const;
    [[nodiscard]] int paintings() const { return paintings_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] QSizeF chipSize() const;
    std::vector<int> cards_;
    double cardWidth_;
    std::optional<QString> label_;
    DdzRowAlign alignment_;
    int perRow_;
    DdzCardArt* art_;
    std::unique_ptr<DdzCardArt> ownArt_;
    QImage kept_;
    QString keptKey_;
    int paintings_ = 0;
};

} // namespace kavo::cards
