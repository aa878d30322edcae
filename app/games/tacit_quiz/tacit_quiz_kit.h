// The kit every quiz screen is drawn from: the colour set of each theme, the text that shrinks until it fits
// without breaking a word, the countdown ring, seat avatars with a tick or a badge, pills, the theme badge,
// the answer option button, the face-down answer card and the gradient hero background with hearts.
#pragma once

#include "games/shell/game_online_views.h"
#include "verad/verad_tokens.h"

#include <QAbstractButton>
#include <QLinearGradient>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <tuple>
#include <vector>

class QPainter;
class QTextLayout;

namespace kavo {
class VeradAnimation;
}

namespace kavo::tacit {

// A colour taken from the theme the view is shown in (fixed colours ignore it).
using TacitRole = std::function<QRgb(const VeradTokens&)>;
[[nodiscard]] TacitRole tacitFixed(QRgb color);

// The quiz's icons, drawn from the line glyphs of the design system or, for the heart family, from the
// quiz's own outlines.
enum class TacitIcon {
    heart, heartOutline, sparkles, party, cottage, briefcase, chat, bulb, shuffle, check, checkCircle, cross,
    crossCircle, star, trophy, clock, lock, eye, eyeOff, info, smile, flag, person, replay, edit, walk,
    hourglass, question, thinking, mail, menu, back, help,
};
void paintTacitIcon(QPainter& painter, TacitIcon icon, QRectF box, QRgb color);

// The icon, size × size, in the role's colour (none: the ink) of the view's theme.
[[nodiscard]] QWidget* tacitIconView(TacitIcon icon, double size, TacitRole color, QWidget* parent = nullptr);

// The colour set of one quiz theme.
struct TacitHue {
    QRgb primary = 0;
    QRgb secondary = 0;
    QRgb deep = 0;
    TacitIcon icon = TacitIcon::chat;

    // The two ends of the theme gradient: darkened towards black in the dark theme.
    [[nodiscard]] std::pair<QRgb, QRgb> gradientStops(bool dark) const;
    // From alignment (−cos a, −sin a) to (cos a, sin a) of the box.
    [[nodiscard]] QLinearGradient gradient(bool dark, const QRectF& box, double angle = 0.6) const;
    // Theme-coloured glyphs and text on surfaces and tints.
    [[nodiscard]] QRgb ink(bool dark) const;
    // The primary at the opacity composited over the base: an opaque tint.
    [[nodiscard]] QRgb soft(QRgb base, double alpha = 0.14) const;
    friend bool operator==(const TacitHue&, const TacitHue&) = default;
};
// The set of the theme; any other text gives "general".
[[nodiscard]] const TacitHue& tacitHue(std::string_view theme);

// A text style: size (none: 14), weight, colour, line height as a multiple of the size (none: the
// font's), italic, letter spacing and tabular figures.
struct TacitTextStyle {
    std::optional<double> size{};
    int weight = 400;
    TacitRole color{};
    std::optional<double> height{};
    bool italic = false;
    double letterSpacing = 0;
    bool tabular = false;

    [[nodiscard]] double sizeOr14() const { return size.value_or(14); }
    [[nodiscard]] TacitTextStyle withSize(double value) const;
};
[[nodiscard]] QFont tacitFont(const TacitTextStyle& style, double size, double textScale);

// The largest size, stepping down by 1 from the style's, strictly above the minimum at which the text
// fits; else the minimum.
[[nodiscard]] double tacitFitFontSize(const QString& text, int maxLines, const TacitTextStyle& style, double textScale,
                                      double minFontSize, double maxWidth);
// Whether the text keeps within maxLines lines at the width and no word of a space-separated script is
// wider than the width.
[[nodiscard]] bool tacitTextFits(const QString& text, int maxLines, const TacitTextStyle& style, double textScale,
                                 double maxWidth);
// The words the fitting measures: split at white space and after hyphens, empty ones left out.
[[nodiscard]] QStringList tacitFitWords(const QString& text);
// A word with a character of a script that breaks anywhere (kana, ideographs, Hangul, full-width forms).
[[nodiscard]] bool tacitBreaksAnywhere(const QString& word);

// Text drawn at the size at which it fits its width: words never broken, at most maxLines lines, cut
// with "…" at the minimum; an optional prefix in a style of its own. Read whole by screen readers.
class TacitFitText final : public QWidget {
public:
    TacitFitText(QString text, TacitTextStyle style, int maxLines, double minFontSize, Qt::Alignment alignment,
                 QWidget* parent = nullptr, std::optional<QString> prefix = std::nullopt,
                 std::optional<TacitTextStyle> prefixStyle = std::nullopt);

    void setText(const QString& text);
    void setStyle(TacitTextStyle style);
    [[nodiscard]] const QString& text() const { return text_; }
    // The prefix followed by the text.
    [[nodiscard]] QString whole() const;
    // The size at a width; the base size at an unbounded width.
    [[nodiscard]] double fontSizeFor(double width) const;
    [[nodiscard]] double shownFontSize() const { return fontSizeFor(width()); }
    // Whether, at its width, the text needs more than its lines and ends in "…".
    [[nodiscard]] bool isCut() const;
    [[nodiscard]] QRgb color() const;

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void renew();

    QString text_;
    TacitTextStyle style_;
    int maxLines_;
    double minFontSize_;
    Qt::Alignment alignment_;
    std::optional<QString> prefix_;
    std::optional<TacitTextStyle> prefixStyle_;
    // The last fitting: the width and text scale it was made for and its size (kept between layout and paint).
    mutable std::optional<std::tuple<double, double, double>> fitted_;
};

// A plain text in a style: the fitted text with nothing to shrink.
[[nodiscard]] TacitFitText* tacitLabel(const QString& text, TacitTextStyle style, QWidget* parent, int maxLines = 1,
                                       Qt::Alignment alignment = Qt::AlignLeft);

// Danger at 5 s or less, amber at 10 s or less, else the normal colour.
[[nodiscard]] QRgb tacitTimerColor(const VeradTokens& tokens, std::int64_t msLeft, QRgb normal);

// What a timer ring shows at a moment.
struct TacitRingLook {
    double progress = 0;
    QRgb color = 0;
    QString label;
};
[[nodiscard]] TacitRingLook tacitRingLook(const VeradTokens& tokens, std::int64_t msLeft, std::int64_t totalMs, QRgb color,
                                          bool warn);

class TacitTimerRing final : public QWidget {
public:
    TacitTimerRing(std::int64_t msLeft, std::int64_t totalMs, TacitRole color, std::optional<TacitRole> track, double size,
                   bool warn, QWidget* parent = nullptr);
    void setMsLeft(std::int64_t msLeft);
    [[nodiscard]] TacitRingLook look() const;
    [[nodiscard]] QRgb trackColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::int64_t msLeft_;
    std::int64_t totalMs_;
    TacitRole color_;
    std::optional<TacitRole> track_;
    double size_;
    bool warn_;
};

// A small disc with a white icon at the corner of an avatar.
struct TacitBadge {
    TacitIcon icon = TacitIcon::star;
    TacitRole color{};
    double size = 18;
};
void paintTacitBadge(QPainter& painter, const TacitBadge& badge, QPointF centre, const VeradTokens& tokens);

// The tick disc of an avatar of the size: 0.42 of it, at least 16.
[[nodiscard]] double tacitTickDiameter(double size);

// A seat's picture in a circle, with an optional outer ring and a tick or badge at its corner.
class TacitAvatar final : public QWidget {
    Q_OBJECT
public:
    TacitAvatar(const GameSeatInfo& seat, double size, bool done, std::optional<QRgb> ring = std::nullopt,
                std::optional<TacitBadge> badge = std::nullopt, QWidget* parent = nullptr);
    // "badge", "tick" or "none".
    [[nodiscard]] QString cornerKind() const;
    [[nodiscard]] double avatarSize() const { return size_; }
    [[nodiscard]] std::optional<QRgb> ring() const { return ring_; }
    [[nodiscard]] QWidget* picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class Corner;
    double size_;
    bool done_;
    std::optional<QRgb> ring_;
    std::optional<TacitBadge> badge_;
    QWidget* picture_ = nullptr;
    Corner* corner_ = nullptr;
};

// A fully rounded label with an optional icon.
class TacitPill final : public QWidget {
public:
    TacitPill(QString text, std::optional<TacitIcon> icon = std::nullopt, std::optional<TacitRole> color = std::nullopt,
              std::optional<TacitRole> background = std::nullopt, bool bold = false, QWidget* parent = nullptr);
    void setText(const QString& text);
    [[nodiscard]] const QString& text() const { return text_; }
    [[nodiscard]] QRgb foreground() const;
    [[nodiscard]] QRgb fill() const;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] QFont pillFont() const;
    QString text_;
    std::optional<TacitIcon> icon_;
    std::optional<TacitRole> color_;
    std::optional<TacitRole> background_;
    bool bold_;
};

// The theme's icon in white on a disc of its gradient, size × size.
[[nodiscard]] QWidget* tacitThemeBadge(const QString& theme, double size, QWidget* parent = nullptr);

enum class TacitOptionState { idle, chosen, sending, locked };

// "A", "B", "C", "D" by position.
[[nodiscard]] QString tacitOptionLetter(int index);

// How an option button looks in a state.
struct TacitOptionLook {
    bool gradient = false;
    QRgb fill = 0;
    QRgb border = 0;
    double scale = 1;
    QRgb letterFill = 0;
    QRgb letterInk = 0;
    QRgb textInk = 0;
    int textWeight = 600;
    bool shadow = false;
};
[[nodiscard]] TacitOptionLook tacitOptionLook(const VeradTokens& tokens, const TacitHue& hue, TacitOptionState state);

// One answer: a letter disc and the text; pressed by pointer, Enter or Space; named "A. text".
class TacitOptionButton final : public QAbstractButton {
    Q_OBJECT
public:
    TacitOptionButton(int index, QString text, TacitHue hue, TacitOptionState state, std::function<void()> onTap,
                      QWidget* parent = nullptr, double minHeight = 62);
    [[nodiscard]] TacitOptionState state() const { return state_; }
    [[nodiscard]] int index() const { return index_; }
    [[nodiscard]] QString letter() const { return tacitOptionLetter(index_); }
    [[nodiscard]] const QString& optionText() const { return text_; }
    // The state the button this one replaces showed: fill, border and shadow move from its look to this
    // state's in 180 ms (ease-out cubic), the letter disc in 180 ms and the scale in 100 ms, from the
    // first show; at once under reduced motion or when the state is the same.
    void animateFrom(TacitOptionState previous);
    // The look painted now (between the two looks while it animates; the gradient's share in `blend`).
    struct ShownLook {
        TacitOptionLook from;
        TacitOptionLook to;
        double blend = 1; // the fill, border and shadow: 0 the old look, 1 the new
        double disc = 1;  // the letter disc
        double scale = 1;
    };
    [[nodiscard]] ShownLook shownLook() const;

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    [[nodiscard]] double textWidth(int width) const;
    int index_;
    QString text_;
    TacitHue hue_;
    TacitOptionState state_;
    double minHeight_;
    std::optional<TacitOptionState> from_;
    VeradAnimation* run_ = nullptr;
};

// One dot of the question dots, 8 high when current else 6 (radius 4), in its colour; a button when it can
// be tapped (pointer, Enter or Space). Size and colour move from the replaced dot's in 180 ms from the
// first show; at once under reduced motion.
class TacitProgressDot final : public QAbstractButton {
    Q_OBJECT
public:
    TacitProgressDot(QRgb color, bool current, QString name, bool tappable, QWidget* parent = nullptr);
    void animateFrom(QRgb color, bool current);
    [[nodiscard]] QRgb color() const { return color_; }
    [[nodiscard]] bool isCurrent() const { return current_; }
    // What is painted now.
    [[nodiscard]] QRgb shownColor() const;
    [[nodiscard]] double shownHeight() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    [[nodiscard]] double progress() const;
    QRgb color_;
    bool current_;
    QRgb fromColor_;
    bool fromCurrent_;
    VeradAnimation* run_ = nullptr;
};

// What a quiz screen showed of its options and dots, by their keys, for the screen that replaces it.
struct TacitShownLooks {
    struct Dot {
        QRgb color = 0;
        bool current = false;
    };
    std::map<QString, TacitOptionState> options;
    std::map<QString, Dot> dots;
};

// The stadium buttons of the quiz screens (next, rematch, new round, settle, back): filled, outlined or
// text only, with an optional icon and an optional trailing view; pressed by pointer, Enter or Space and
// named by their text.
enum class TacitButtonKind { filled, outlined, text };
class TacitActionButton final : public QAbstractButton {
public:
    TacitActionButton(QString text, TacitButtonKind kind, TacitRole fill, TacitRole ink, double height,
                      std::optional<TacitIcon> icon, std::function<void()> onTap, QWidget* parent = nullptr);
    // The disabled look: raised surface fill and secondary ink.
    [[nodiscard]] QRgb shownFill() const;
    [[nodiscard]] QRgb shownInk() const;
    void setTrailing(QWidget* trailing);
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    [[nodiscard]] QFont buttonFont() const;
    TacitButtonKind kind_;
    TacitRole fill_;
    TacitRole ink_;
    double height_;
    std::optional<TacitIcon> icon_;
    QWidget* trailing_ = nullptr;
};

// The centres of the back pattern's hearts in a card of the size.
[[nodiscard]] std::vector<QPointF> tacitBackHearts(QSizeF size);
void paintTacitCardBack(QPainter& painter, QSizeF size, const TacitHue& hue, bool dark);

// The card's back in the view's theme.
[[nodiscard]] QWidget* tacitCardBack(const TacitHue& hue, QWidget* parent = nullptr);

// One of the nine faint hearts of the hero background.
struct TacitHeroHeart {
    QPointF position;
    double size = 0;
    double rotation = 0;
    double opacity = 0;
};
// The same nine hearts for the same size on every call.
[[nodiscard]] std::vector<TacitHeroHeart> tacitHeroHearts(QSizeF size);
void paintTacitHeroBackground(QPainter& painter, QSizeF size, const TacitHue& hue, bool dark, double radius);

// The gradient card behind the result's hero, its content laid out inside it.
class TacitHeroBackground final : public QWidget {
public:
    TacitHeroBackground(TacitHue hue, double radius, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TacitHue hue_;
    double radius_;
};

} // namespace kavo::tacit
