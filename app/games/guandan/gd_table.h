// The guandan table's views: the avatar with its team ring, turn glow, countdown ring, auto-play and place
// badges; a seat with its name, tag and count pill; the level bar of both teams; one played set; the card
// tracker; and the table layout that places every piece, the felt and the layers for any area.
#pragma once

#include "games/cards/cards_fx.h"
#include "games/cards/cards_hand.h"
#include "games/cards/cards_table_widgets.h"
#include "games/guandan/gd_cards.h"
#include "games/guandan/gd_table_geometry.h"
#include "games/guandan/gd_table_controls.h"
#include "games/shell/game_online_views.h"

#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace kavo::guandan {

inline constexpr QRgb kGdOurGold = 0xFFFFC23D;
inline constexpr QRgb kGdTheirBlue = 0xFF5DB8FF;
inline constexpr QRgb kGdNeutralGold = 0xFFFFE08A;

struct GdAvatarInputs {
    std::function<QWidget*(QWidget* parent)> avatar;
    double size = 44;
    cards::DdzClock* clock = nullptr;
    QRgb color = kGdOurGold;
    std::optional<cards::DdzCountdown> countdown;
    bool active = false;
    bool trusted = false;
    bool dimmed = false;
    std::optional<int> place;
    std::optional<QString> placeLabel;
    // Room for the whole turn glow; without it (the partner's row, which a low table gives no more height)
    // the glow stops 2 px past the square.
    bool glowRoom = true;
};

// A square of size + 10 with 10 above it for the place badge and kGlowRoom on the other sides for the turn
// glow, which reaches 8 beyond the square and fades out a pixel short of the edge (2 without glowRoom).
class GdAvatar final : public QWidget {
public:
    static constexpr int kGlowRoom = 9;
    // The room beyond the 2 px the pieces beside the avatar keep from its square: a chip standing at a
    // left edge moves out by it so its square and names stay where they stood.
    static constexpr int kGlowBeyond = kGlowRoom - 2;

    explicit GdAvatar(GdAvatarInputs inputs, QWidget* parent = nullptr);
    [[nodiscard]] QRectF square() const;
    [[nodiscard]] const GdAvatarInputs& inputs() const { return inputs_; }
    // The ring drawn now, none without a countdown.
    [[nodiscard]] std::optional<GdRingPainter> ring() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] int room() const { return inputs_.glowRoom ? kGlowRoom : 2; }

    GdAvatarInputs inputs_;
    QWidget* face_ = nullptr;
    GdKeptRing ring_;
};

struct GdSeatInputs {
    GameSeatInfo info;
    cards::DdzClock* clock = nullptr;
    QRgb teamColor = kGdOurGold;
    QString teamName; // read out: "Us", "Them"
    std::optional<int> count;
    bool reported = false;
    bool trusted = false;
    bool active = false;
    bool horizontal = false;
    std::optional<cards::DdzCountdown> countdown;
    std::optional<int> place;
    std::optional<QString> placeLabel;
    std::optional<QString> tag;
    double avatarSize = 44;
};

class GdSeatView final : public QWidget {
public:
    explicit GdSeatView(GdSeatInputs inputs, QWidget* parent = nullptr);
    [[nodiscard]] GdAvatar* avatar() const { return avatar_; }
    [[nodiscard]] GdCountPill* pill() const { return pill_; }
    [[nodiscard]] QString spokenName() const;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GdSeatInputs inputs_;
    GdAvatar* avatar_;
    GdCountPill* pill_ = nullptr;
    QRectF nameBox_;
    QRectF tagBox_;
};

struct GdLevelBarInputs {
    int ourLevel = 2;
    int theirLevel = 2;
    int level = 2;
    int ourFails = 0;
    int theirFails = 0;
    std::optional<bool> levelOurs;
    QString ourLabel;
    QString theirLabel;
    QString levelText;
    std::optional<QString> subText;
    std::function<void()> onTap;
};

class GdLevelBar final : public QWidget {
public:
    explicit GdLevelBar(GdLevelBarInputs inputs, QWidget* parent = nullptr);
    [[nodiscard]] QRgb levelColor() const;
    // Whether the team box (ours or theirs) is highlighted.
    [[nodiscard]] bool current(bool ours) const;
    // The colours of the three failure dots of a team; none at 0 failures.
    [[nodiscard]] std::vector<QRgb> failDots(bool ours) const;
    // The wild card shown in the level box: the heart of the level rank.
    [[nodiscard]] static int wildCardOf(int level);
    // Drawn larger or smaller about its centre; the space it takes stays.
    void setScale(double scale);
    [[nodiscard]] double scale() const { return scale_; }
    [[nodiscard]] QSize sizeHint() const override;
    // The width its boxes take, drawn at a scale, before any fitting to its own width.
    [[nodiscard]] double drawnWidth(double scale) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Widths {
        double ours = 0;
        double level = 0;
        double theirs = 0;
        double levelText = 0; // the level box's text column
    };
    [[nodiscard]] Widths widths() const;

    GdLevelBarInputs inputs_;
    double scale_ = 1;
    cards::DdzCardArt art_;
};

struct GdTrackerCell {
    int power = 0;
    QString header; // empty for the jokers (a star)
    int count = 0;
    QRgb headerColor = 0;
    QRgb countColor = 0;
};

class GdTracker final : public QWidget {
public:
    GdTracker(std::map<int, int> unseen, int level, QString label, QWidget* parent = nullptr);
    // 17, 16, 15, then 14 down to 2 without the level's rank.
    [[nodiscard]] static std::vector<GdTrackerCell> cellsOf(const std::map<int, int>& unseen, int level);
    [[nodiscard]] const std::vector<GdTrackerCell>& cells() const { return cells_; }
    void setScale(double scale);
    [[nodiscard]] double scale() const { return scale_; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<GdTrackerCell> cells_;
    double scale_ = 1;
};

// One played set: the card row and, when labelled, a small tag under it (red for a bomb).
class GdPlayedCards final : public QWidget {
public:
    GdPlayedCards(std::vector<int> cards, double cardWidth, int level, std::optional<QString> label, bool bomb,
                  cards::DdzRowAlign alignment, int perRow, QWidget* parent = nullptr);
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QString> label_;
    bool bomb_;
    cards::DdzRowAlign alignment_;
    GdCardRow* row_;
};

struct GdTableInputs {
    bool dark = false;
    std::vector<std::vector<int>> hand;
    GdHandMode mode = GdHandMode::columns;
    QWidget* levelBar = nullptr;
    QWidget* left = nullptr;
    QWidget* right = nullptr;
    QWidget* partner = nullptr;
    QWidget* mySeat = nullptr;
    QWidget* actions = nullptr;
    std::function<QWidget*(GdSpot spot, const cards::DdzTrickArea& area, QWidget* parent)> slot;
    std::function<QWidget*(const GdHandLayout& layout, QWidget* parent)> handBuilder;
    QWidget* center = nullptr;
    QWidget* middle = nullptr;
    QWidget* fx = nullptr;
    QWidget* toast = nullptr;
    QWidget* banner = nullptr;
    QWidget* tracker = nullptr;
    QWidget* tools = nullptr;
    GdFlightController* flights = nullptr;
    int level = 2;
    cards::DdzShake* shake = nullptr;
};

// The whole table: the felt and every piece in its slot ("gd-slot-…") on the table layer, then the flight,
// effect and toast layers ("gd-layer-…"); rebuilt for every size; shaken without a rebuild.
class GdTableLayout final : public QWidget {
public:
    explicit GdTableLayout(GdTableInputs inputs, QWidget* parent = nullptr);
    [[nodiscard]] const GdTableGeometry& geometry() const { return geometry_; }
    [[nodiscard]] QWidget* slotWidget(const QString& key) const;
    [[nodiscard]] int slotCalls() const { return slotCalls_; }
    [[nodiscard]] int handCalls() const { return handCalls_; }
    [[nodiscard]] QWidget* tableLayer() const { return table_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void layOut();
    void place(QWidget* piece, const QString& key, const QRectF& rect, Qt::Alignment alignment, bool shrink);
    void shaken();

    GdTableInputs inputs_;
    GdTableGeometry geometry_;
    QWidget* table_;
    GdFelt* felt_;
    GdFlightLayer* flightLayer_ = nullptr;
    std::vector<QWidget*> built_; // slots and hand, made anew on every rebuild
    std::map<QString, QWidget*> slots_;
    int slotCalls_ = 0;
    int handCalls_ = 0;
    bool rebuilding_ = false;
    bool resizedWhileBuilding_ = false;
};

} // namespace kavo::guandan
