// Game text and glyphs in a colour role of the theme they are shown in: one line of text cut with an
// ellipsis when it does not fit (allowed to shrink below its text's width), and a line glyph.
#pragma once

#include "verad/verad_glyphs.h"
#include "verad/verad_tokens.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QFontMetricsF;

namespace kavo {

// The colour roles of the game screens' texts.
[[nodiscard]] inline QRgb gameInk(const VeradTokens& t) { return t.ink; }
[[nodiscard]] inline QRgb gameInkSecondary(const VeradTokens& t) { return t.inkSecondary; }
[[nodiscard]] inline QRgb gameInkMuted(const VeradTokens& t) { return t.inkMuted; }
[[nodiscard]] inline QRgb gameAccent(const VeradTokens& t) { return t.accent; }
[[nodiscard]] inline QRgb gameDanger(const VeradTokens& t) { return t.danger; }
[[nodiscard]] inline QRgb gamePositive(const VeradTokens& t) { return t.positive; }

class GameLineText final : public QWidget {
    Q_OBJECT
public:
    using Role = std::function<QRgb(const VeradTokens&)>;

    GameLineText(QString text, double size, int weight, Role role, QWidget* parent = nullptr);

    void setText(const QString& text);
    [[nodiscard]] const QString& text() const { return text_; }
    void setRole(Role role);
    void setAlignment(Qt::Alignment alignment);
    // The text is cut: its box is narrower than the whole text.
    [[nodiscard]] bool isElided() const;
    // A name or title the screen lets end in an ellipsis when long; any other text is given room.
    void setMayElide(bool mayElide) { mayElide_ = mayElide; }
    [[nodiscard]] bool mayElide() const { return mayElide_; }
    // A text too long for its box is drawn smaller, down to this size, before it is cut (0: never smaller).
    void setLeastSize(double least);
    // A text too long for one line wraps whole words onto up to this many lines in the box's height, between
    // its " · " parts where they fit in those lines; a " · " where a line breaks is left out.
    void setMaxLines(int lines);
    // The lines the text shows on at the box's width (one for a text that is not wrapped).
    [[nodiscard]] QStringList shownLines() const;
    // The box asks only for the lines its text needs at its width (one while it fits), not for all of them.
    void setLinesAsNeeded(bool asNeeded);
    [[nodiscard]] QRgb color() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override;
    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] QFont textFont() const;
    [[nodiscard]] bool asNeeded() const { return asNeeded_ && lines_ > 1; }
    // The font the text is drawn in: its own, or a smaller one down to the least size that fits the box.
    [[nodiscard]] QFont fittedFont() const;
    // The whole text shows in the box in that font.
    [[nodiscard]] bool fits(const QFont& font) const;
    // The text as it wraps at the width, its lines apart by line breaks: the spaces inside its parts unbroken
    // while each part fits alone and the parts take no more lines than the box has.
    [[nodiscard]] QString wrapping(const QFontMetricsF& metrics, double width) const;

    QString text_;
    double size_;
    int weight_;
    Role role_;
    Qt::Alignment alignment_ = Qt::AlignLeading | Qt::AlignVCenter;
    bool mayElide_ = false;
    double least_ = 0;
    int lines_ = 1;
    bool asNeeded_ = false;
};

class GameGlyph final : public QWidget {
    Q_OBJECT
public:
    GameGlyph(VeradGlyph glyph, double size, GameLineText::Role role, QWidget* parent = nullptr);

    void setGlyph(VeradGlyph glyph);
    [[nodiscard]] VeradGlyph glyph() const { return glyph_; }
    // An icon of the filled icon face drawn instead of the glyph (which stays for a face that cannot be read).
    void setFacePoint(std::optional<char32_t> point);
    [[nodiscard]] std::optional<char32_t> facePoint() const { return point_; }
    [[nodiscard]] QRgb color() const;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    VeradGlyph glyph_;
    std::optional<char32_t> point_;
    double size_;
    GameLineText::Role role_;
};

} // namespace kavo
