// The shared round buttons and the selection tick: the round button of headers and the composer, the
// 44 px circle button in its filled, quiet and plain looks with an optional badge, and the tick that
// pops in when a row is selected. Every round button keeps a hit area of at least 48 × 48.
#pragma once

#include "verad/verad_glyphs.h"
#include "verad/verad_painted_button.h"
#include "verad/verad_tokens.h"

#include <QWidget>

#include <optional>

namespace kavo {

class VeradAnimation;
class VeradShadowUnder;

struct VeradRoundLook {
    QRgb fill = 0;
    QRgb glyphColor = 0;
    double diameter = 44;
    double glyphSize = 24;
    VeradShadowList shadows;
    QRgb pressHighlight = 0;
};

// A glyph in a circle, centred in its tap target. A button without an action is disabled
// (setEnabled(false)): drawn, announced as disabled, and it does not scale on press unless the look
// asks it to.
class VeradRoundButton : public VeradPaintedButton {
    Q_OBJECT
public:
    VeradRoundButton(VeradGlyph glyph, const QString& label, VeradRoundLook look, QWidget* parent = nullptr);

    void setGlyph(VeradGlyph glyph);
    [[nodiscard]] VeradGlyph glyph() const { return glyph_; }
    // A code point of the filled icon face drawn in place of the glyph (an icon the line set lacks); the
    // glyph stays when the face cannot be read.
    void setFacePoint(std::optional<char32_t> point);
    [[nodiscard]] std::optional<char32_t> facePoint() const { return point_; }
    void setLook(VeradRoundLook look);
    [[nodiscard]] const VeradRoundLook& look() const { return look_; }
    // Scale on press even while disabled (circle buttons do).
    void setScalesWhenDisabled(bool scales);
    // The circle's rectangle in the button.
    [[nodiscard]] QRectF circle() const;
    // The button's size: the tap target's hit area around its circle.
    [[nodiscard]] QSize hitArea() const;

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintButton(QPainter& painter) override;
    void changeEvent(QEvent* event) override;
    // The look from the current theme; subclasses that follow the theme rebuild it here.
    virtual void themeChanged() {}

private:
    void syncPressScale();

    VeradGlyph glyph_;
    std::optional<char32_t> point_;
    VeradRoundLook look_;
    bool scalesWhenDisabled_ = false;
    VeradShadowUnder* shadow_; // the look's shadows reach past the tap target
};

// The 44 px circle button: filled (accent), quiet (transparent) or plain (surface), with an optional
// unread badge laid over its top end corner.
class VeradCircleButton final : public VeradRoundButton {
    Q_OBJECT
public:
    enum class Kind { plain, filled, quiet };

    VeradCircleButton(VeradGlyph glyph, const QString& label, Kind kind = Kind::plain, QWidget* parent = nullptr);

    [[nodiscard]] static VeradRoundLook lookFor(Kind kind, const VeradTokens& tokens);

    void setBadgeCount(int count);
    [[nodiscard]] int badgeCount() const { return badge_; }
    // The badge's rectangle in the button, or an empty one without a badge.
    [[nodiscard]] QRectF badgeRect() const;

protected:
    void paintButton(QPainter& painter) override;
    void themeChanged() override;

private:
    Kind kind_;
    int badge_ = 0;
};

// The back button of page headers: the back glyph, 44 across, in ink on no fill.
[[nodiscard]] VeradRoundButton* veradBackButton(QWidget* parent);

// The tick of a selected row: pops in, fades out; takes its full size either way and is hidden from
// accessibility (the row carries the state).
class VeradSelectionCheck final : public QWidget {
public:
    VeradSelectionCheck(bool selected, double size = 22, bool filled = true, QWidget* parent = nullptr);

    void setSelected(bool selected);
    [[nodiscard]] bool isSelected() const { return selected_; }
    // Unset: the tokens' accent.
    void setColor(std::optional<QRgb> color);
    [[nodiscard]] double opacity() const;
    [[nodiscard]] double scale() const;

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool selected_;
    double size_;
    bool filled_;
    std::optional<QRgb> color_;
    VeradAnimation* opacity_;
    VeradAnimation* scale_;
};

} // namespace kavo
