// The paodekuai table: the blue felt with its emblem, texts with painted suit pips, the centre note (who
// opens with the spade three, or the bombs so far), the remaining-cards counter, the seats with their
// last-card tag and spade-three badge, and the layout that places every piece on the felt for a wide or a
// narrow window.
#pragma once

#include "games/cards/cards_felt_image.h"
#include "games/cards/cards_fx.h"
#include "games/cards/cards_hand.h"
#include "games/cards/cards_table_layout.h"
#include "games/cards/cards_table_widgets.h"
#include "games/paodekuai/paodekuai_rules.h"
#include "games/shell/game_online_views.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace kavo::paodekuai {


struct PdkFeltPainter {
    bool dark = false;
    QString fontFamily; // the emblem's "3"; empty: the default family

    // The emblem's centre (W/2, 0.44 H) and its unit 0.3 × the shorter side.
    [[nodiscard]] static QPointF emblemCentre(QSizeF size);
    [[nodiscard]] static double emblemUnit(QSizeF size);
    void paint(QPainter& painter, QSizeF size) const;
    [[nodiscard]] bool shouldRepaint(const PdkFeltPainter& old) const { return !(*this == old); }
    friend bool operator==(const PdkFeltPainter&, const PdkFeltPainter&) = default;
};

// The felt as a view, recorded once per size, brightness and pixel ratio.
class PdkFelt final : public QWidget {
public:
    explicit PdkFelt(bool dark, QWidget* parent = nullptr);
    void setDark(bool dark);
    [[nodiscard]] int recordings() const { return recordings_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PdkFeltPainter painter_;
    cards::CardsFeltImage cache_;
    int recordings_ = 0;
};

// What a suit text is drawn in; a colour left out takes the view's text colour (and the dark pip).
struct PdkTextStyle {
    std::optional<double> size;
    int weight = 400;
    std::optional<QRgb> color;
    double lineHeight = 0; // a factor of the size; 0: the font's own
};

// One painted suit symbol inside a line of text.
struct PdkPip {
    int suit = 0;
    QRgb color = 0;
    QSizeF box;     // 0.86 g × g with g = 0.9 × the font size
    double padding = 0; // 0.06 g left and right
};

// A piece of a suit text: a run of plain text, or a pip.
struct PdkSuitSpan {
    QString text;
    std::optional<PdkPip> pip;
};

// Splits the text at ♠ ♣ ♥ ♦ into text runs and pips by code point (characters outside the basic plane
// stay whole in their run). Hearts and diamonds are light red over light text, else card red.
[[nodiscard]] std::vector<PdkSuitSpan> pdkSuitSpans(const QString& text, const PdkTextStyle& style);
// The text as it is read out: each suit character as its word ("spades").
[[nodiscard]] QString pdkSpokenSuits(const QString& text);

// Fills the kit's outline of one suit over the whole box.
struct PdkPipPainter {
    int suit = 0;
    QRgb color = 0;
    void paint(QPainter& painter, QSizeF size) const;
    [[nodiscard]] bool shouldRepaint(const PdkPipPainter& old) const { return !(*this == old); }
    friend bool operator==(const PdkPipPainter&, const PdkPipPainter&) = default;
};

// A text whose suit characters are drawn as pips: wrapped at spaces within its width, at most maxLines
// lines (the last one cut with an ellipsis when elide is set).
class PdkSuitText final : public QWidget {
    Q_OBJECT
public:
    PdkSuitText(QString text, PdkTextStyle style, Qt::Alignment alignment = Qt::AlignLeft,
                std::optional<int> maxLines = std::nullopt, bool elide = false, QWidget* parent = nullptr);
    [[nodiscard]] const std::vector<PdkSuitSpan>& spans() const { return spans_; }
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Atom {
        QString text; // empty for a pip
        std::optional<PdkPip> pip;
        double width = 0;
        bool space = false;
    };
    struct Line {
        std::vector<Atom> atoms;
        double width = 0;
    };
    [[nodiscard]] QFont textFont() const;
    [[nodiscard]] double lineHeight() const;
    [[nodiscard]] std::vector<Atom> atoms() const;
    [[nodiscard]] std::vector<Line> lines(double width) const;

    QString text_;
    PdkTextStyle style_;
    Qt::Alignment alignment_;
    std::optional<int> maxLines_;
    bool elide_;
    std::vector<PdkSuitSpan> spans_;
};

// The centre note: with an opener text the spade three over a pill holding it; else, after a bomb, the
// fire and the bombs text on the pill; else nothing.
class PdkCenterInfo final : public QWidget {
public:
    PdkCenterInfo(std::optional<QString> openerText, int bombCount, QString bombsText, QWidget* parent = nullptr);
    [[nodiscard]] bool showsOpener() const { return opener_.has_value(); }
    [[nodiscard]] bool showsBombs() const { return !opener_ && bombs_ >= 1; }
    [[nodiscard]] QSize sizeHint() const override { return size(); }

private:
    std::optional<QString> opener_;
    int bombs_;
};

// The remaining-cards counter: thirteen cells from the 2 down to the 3.
class PdkTracker final : public QWidget {
public:
    PdkTracker(std::map<int, int> unseen, QString label, QWidget* parent = nullptr);

    struct Cell {
        QString rank;
        QRgb rankColor = 0;
        QString count;
        QRgb countColor = 0;
        friend bool operator==(const Cell&, const Cell&) = default;
    };
    // Gold when every card of a rank of four is still out; the ace's three and the 2's one never are.
    [[nodiscard]] static Cell cell(int rank, int count);
    [[nodiscard]] int countOf(int rank) const;
    // Where the cell of a rank lies in the counter.
    [[nodiscard]] QRectF cellRect(int rank) const;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::map<int, int> unseen_;
};

// The last-card tag: white on a rose pill with a soft glow.
class PdkReportTag final : public QWidget {
public:
    explicit PdkReportTag(QString text, QWidget* parent = nullptr);
    static constexpr double kGlow = 8;
    // The pill within the widget (the rest is room for the glow).
    [[nodiscard]] QRectF pill() const;
    [[nodiscard]] QSize sizeHint() const override { return size(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

// The spade three's face on an amber box.
class PdkSpade3Badge final : public QWidget {
public:
    explicit PdkSpade3Badge(QWidget* parent = nullptr);
    static constexpr double kShadow = 4;
    [[nodiscard]] QRectF box() const;
    [[nodiscard]] QSize sizeHint() const override { return size(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    cards::DdzCardArt art_;
};

struct PdkAvatarInputs {
    std::function<QWidget*(QWidget* parent)> face;
    double size = 46;
    cards::DdzClock* clock = nullptr;
    std::optional<cards::DdzCountdown> countdown;
    bool active = false;
    bool robot = false;
    bool opener = false;
    std::optional<QString> reportText; // present: the tag is shown
};

// The kit's avatar with the tag 12 left of and 6 above its box's top-left corner and the badge 6 above
// and 6 right of its top-right corner; the view grows to hold both, so neither is clipped.
class PdkAvatar final : public QWidget {
public:
    explicit PdkAvatar(PdkAvatarInputs inputs, QWidget* parent = nullptr);
    // The avatar's box (size + 10 square) within this view.
    [[nodiscard]] QRectF box() const { return box_; }
    [[nodiscard]] PdkReportTag* tag() const { return tag_; }
    [[nodiscard]] PdkSpade3Badge* badge() const { return badge_; }
    [[nodiscard]] cards::DdzAvatar* avatar() const { return avatar_; }
    [[nodiscard]] QSize sizeHint() const override { return size(); }

private:
    cards::DdzAvatar* avatar_;
    PdkReportTag* tag_ = nullptr;
    PdkSpade3Badge* badge_ = nullptr;
    QRectF box_;
};

struct PdkSeatInputs {
    GameSeatInfo seat;
    cards::DdzClock* clock = nullptr;
    int count = 0;
    QString reportText;
    bool robot = false;
    bool active = false;
    bool report = false;
    bool opener = false;
    std::optional<cards::DdzCountdown> countdown;
    std::optional<QString> subtitle;
    double avatarSize = 46;
};

// An opponent: the avatar with its marks, the name, the running total and the card-count pill (warning
// at one card), in a centred column; read as "name, cards left n" with its marks.
class PdkSeatView final : public QWidget {
public:
    explicit PdkSeatView(PdkSeatInputs inputs, QWidget* parent = nullptr);
    [[nodiscard]] const PdkSeatInputs& inputs() const { return inputs_; }
    [[nodiscard]] PdkAvatar* avatar() const { return avatar_; }
    [[nodiscard]] cards::DdzCountPill* pill() const { return pill_; }
    [[nodiscard]] QSize sizeHint() const override { return size(); }
    [[nodiscard]] static QString spokenName(const QString& name, int count, bool reported, bool opener);

private:
    PdkSeatInputs inputs_;
    PdkAvatar* avatar_;
    cards::DdzCountPill* pill_;
};

// Where every piece of the table goes for a size. A box whose computed bottom (or right) lies above its
// top (or left) is empty: zero size at its top-left, and its piece is not shown.
struct PdkTableGeometry : cards::CardsTableGeometry {
    [[nodiscard]] static PdkTableGeometry of(QSizeF size, int handCount, bool withTracker);
    // The box between two corners, empty when they cross.
    [[nodiscard]] static QRectF box(double x0, double y0, double x1, double y1);
};

using PdkTrickBuilder = cards::CardsTrickBuilder;
using PdkTableInputs = cards::CardsTableInputs;

// The kit's table on paodekuai's felt and geometry, the banner across its box and the toast wrapped in its.
class PdkTableLayout final : public cards::CardsTableLayout {
public:
    explicit PdkTableLayout(PdkTableInputs inputs, QWidget* parent = nullptr);
    [[nodiscard]] const PdkTableGeometry& geometry() const { return geometry_; }

private:
    const cards::CardsTableGeometry& arrange(QSizeF size) override;

    PdkTableGeometry geometry_;
};

} // namespace kavo::paodekuai
