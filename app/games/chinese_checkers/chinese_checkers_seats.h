// The seat pieces of both Chinese checkers screens: what a screen says of one seat, the seat chip and its
// row, the wide seat bar and its column, the ten home dots, the computer's avatar, and the countdown ring
// and seconds pill that follow a time source the screen owns. None keeps game state: the screen hands them
// new values after every change; only the countdown pieces redraw by themselves on the time source.
#pragma once

#include "games/cards/cards_countdown.h"
#include "games/cards/cards_table_widgets.h"
#include "games/shell/game_now.h"
#include "verad/verad_glyphs.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QWidget>
#include <QtGui/qrgb.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace kavo {
class GameLineText;
class GameThinkingDots;
class VeradAnimation;
} // namespace kavo

namespace kavo::chinese_checkers {

class CcMarbleIcon;

inline constexpr QRgb kCcGold = 0xFFFFB020;

// A seat's turn countdown, from the local moment its milliseconds were true.
using CcCountdown = cards::CardsCountdownOf<GameInstant>;

// The time source of the countdown pieces: the screen sets it, the pieces redraw.
using CcTicker = cards::DdzClock;

// A seat's picture: the player's person glyph, a computer's avatar in a colour, or a picture.
struct CcAvatar {
    enum class Kind { person, bot, picture };
    Kind kind = Kind::person;
    int color = 0;
    QImage picture;
    QString name; // a person's without a picture shows its initials (none: the person glyph)
    friend bool operator==(const CcAvatar& a, const CcAvatar& b)
    {
        return a.kind == b.kind && a.color == b.color && a.picture.cacheKey() == b.picture.cacheKey() && a.name == b.name;
    }
};

struct CcSeatData {
    int seat = 0;
    int color = 0;    // colour index of the marbles
    int home = 0;     // marbles inside the target camp
    int distance = 0; // the marbles' summed distance to the goal's tip (20 with all home)
    QString name;
    CcAvatar avatar;
    bool turn = false;
    bool thinking = false;
    bool trusted = false; // the server plays for the seat
    bool retired = false;
    std::optional<int> rank;
    std::optional<CcCountdown> countdown;
    std::optional<QString> colorName; // the viewer's own seat only
};

// A glyph in a colour of its own (the trophy of a ranked seat).
class CcTintedGlyph final : public QWidget {
public:
    CcTintedGlyph(VeradGlyph glyph, QRgb color, QWidget* parent = nullptr);
    void setColor(QRgb color);
    [[nodiscard]] QRgb color() const { return color_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    VeradGlyph glyph_;
    QRgb color_;
};

// The computer's avatar: a diagonal gradient of its colour under a white device glyph.
class CcBotAvatar final : public QWidget {
public:
    explicit CcBotAvatar(int color, QWidget* parent = nullptr);
    void setColor(int color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int color_;
};

// An avatar clipped to a circle.
class CcAvatarView final : public QWidget {
public:
    explicit CcAvatarView(CcAvatar avatar, QWidget* parent = nullptr);
    void setAvatar(const CcAvatar& avatar);
    void setOpacity(double opacity);
    [[nodiscard]] double opacity() const { return opacity_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CcAvatar avatar_;
    double opacity_ = 1;
};

// The ring around the avatar of a seat to move: the time left as an arc from the top, the danger colour
// in the last ten seconds of a countdown longer than five.
class CcCountdownRing final : public QWidget {
    Q_OBJECT
public:
    CcCountdownRing(CcCountdown countdown, CcTicker* ticker, QWidget* child, int size, QRgb color, QWidget* parent = nullptr);
    void setCountdown(const CcCountdown& countdown, QRgb color);

    [[nodiscard]] double progress() const;
    [[nodiscard]] QRgb arcColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CcCountdown countdown_;
    CcTicker* ticker_;
    QWidget* child_;
    QRgb color_;
};

// The seconds left, on ink, or on the danger colour from ten seconds on.
class CcSecondsPill final : public QWidget {
    Q_OBJECT
public:
    CcSecondsPill(CcCountdown countdown, CcTicker* ticker, QWidget* parent = nullptr);
    void setCountdown(const CcCountdown& countdown);

    [[nodiscard]] QString text() const;
    [[nodiscard]] bool urgent() const;
    [[nodiscard]] QRgb background() const;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] std::int64_t left() const;

    CcCountdown countdown_;
    CcTicker* ticker_;
    VeradAnimation* urgency_;
};

// Ten dots in a triangle like a camp, the first `count` filled; one accessible element "7/10".
class CcProgressDots final : public QWidget {
public:
    CcProgressDots(int count, QRgb color, QWidget* parent = nullptr);
    void set(int count, QRgb color);
    [[nodiscard]] int count() const { return count_; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int count_;
    QRgb color_;
};

// The status words of a seat's chip and bar.
// A full camp's own summed distance to its tip (0 + 1 + 1 + 2 + 2 + 2 + 3 + 3 + 3 + 3): the least a seat's
// ten marbles can sum to.
inline constexpr int kCcFullCampDistance = 20;
// What "to go" reads for a seat whose marbles sum to `distance` from the goal's tip: the steps still to
// travel, 0 with every marble home and for a seat that has finished.
[[nodiscard]] constexpr int ccToGo(int distance, bool finished) { return finished ? 0 : std::max(0, distance - kCcFullCampDistance); }

[[nodiscard]] QString ccChipStatus(const QWidget* context, const CcSeatData& data);
[[nodiscard]] QString ccBarStatus(const QWidget* context, const CcSeatData& data);

// The card both seat pieces paint: the turn tint and border, changing over 180 ms.
class CcSeatCard : public QWidget {
public:
    explicit CcSeatCard(QWidget* parent = nullptr);
    [[nodiscard]] QRgb fillColor() const;
    [[nodiscard]] QRgb borderColor() const;

protected:
    void setTurn(bool turn, int color);
    void paintEvent(QPaintEvent* event) override;

private:
    struct Look {
        QRgb fill = 0;
        QRgb border = 0;
        double width = 1;
    };
    [[nodiscard]] Look target() const;
    bool turn_ = false;
    int color_ = 0;
    Look from_;
    VeradAnimation* change_;
};

// The small seat card of the narrow layout.
class CcSeatChip final : public CcSeatCard {
    Q_OBJECT
public:
    CcSeatChip(CcSeatData data, CcTicker* ticker, bool compact, QWidget* parent = nullptr);
    void setData(CcSeatData data, bool compact);
    [[nodiscard]] const CcSeatData& data() const { return data_; }
    [[nodiscard]] bool compact() const { return compact_; }
    [[nodiscard]] CcCountdownRing* ring() const { return ring_; }
    [[nodiscard]] GameThinkingDots* dots() const { return dots_; }
    [[nodiscard]] GameLineText* statusText() const { return status_; }
    [[nodiscard]] CcTintedGlyph* trophy() const { return trophy_; }
    [[nodiscard]] double avatarOpacity() const { return avatar_->opacity(); }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();
    [[nodiscard]] int avatarSize() const { return compact_ ? 30 : 36; }

    CcSeatData data_;
    CcTicker* ticker_;
    bool compact_;
    QWidget* frame_;
    CcAvatarView* avatar_;
    CcCountdownRing* ring_ = nullptr;
    CcMarbleIcon* marble_;
    CcTintedGlyph* trophy_;
    GameLineText* name_;
    GameLineText* status_;
    GameThinkingDots* dots_;
};

// The wide seat bar: avatar with its marble, name over status, the home dots, the seconds pill of a seat
// to move with a countdown, and the screen's trailing view.
class CcMyBar final : public CcSeatCard {
    Q_OBJECT
public:
    CcMyBar(CcSeatData data, CcTicker* ticker, QWidget* trailing = nullptr, QWidget* parent = nullptr);
    void setData(CcSeatData data);
    [[nodiscard]] const CcSeatData& data() const { return data_; }
    [[nodiscard]] CcSecondsPill* pill() const { return pill_; }
    [[nodiscard]] CcProgressDots* dots() const { return dots_; }
    [[nodiscard]] GameLineText* statusText() const { return status_; }
    [[nodiscard]] GameThinkingDots* thinkingDots() const { return thinking_; }

private:
    CcSeatData data_;
    CcTicker* ticker_;
    CcAvatarView* avatar_;
    CcMarbleIcon* marble_;
    GameLineText* name_;
    GameThinkingDots* thinking_;
    GameLineText* status_;
    CcProgressDots* dots_;
    CcSecondsPill* pill_ = nullptr;
};

// The other seats in a row of equal chips (compact above three seats); one seat gets a whole bar.
class CcSeatStrip final : public QWidget {
    Q_OBJECT
public:
    CcSeatStrip(std::vector<CcSeatData> seats, CcTicker* ticker, QWidget* parent = nullptr);
    void setSeats(std::vector<CcSeatData> seats);
    [[nodiscard]] const std::vector<CcSeatChip*>& chips() const { return chips_; }
    [[nodiscard]] CcMyBar* bar() const { return bar_; }

private:
    CcTicker* ticker_;
    std::vector<CcSeatChip*> chips_;
    CcMyBar* bar_ = nullptr;
};

// The other seats as a column of bars, 6 apart.
class CcSeatList final : public QWidget {
    Q_OBJECT
public:
    CcSeatList(std::vector<CcSeatData> seats, CcTicker* ticker, QWidget* parent = nullptr);
    void setSeats(std::vector<CcSeatData> seats);
    [[nodiscard]] const std::vector<CcMyBar*>& bars() const { return bars_; }

private:
    CcTicker* ticker_;
    std::vector<CcMyBar*> bars_;
};

} // namespace kavo::chinese_checkers
