// The coloured 36 px tile at the start of a settings row, and the chevron at its end.
#pragma once

#include "verad/verad_glyphs.h"

#include <QWidget>

#include <optional>

namespace kavo {

enum class VeradSettingsTone { accent, amber, danger, neutral };

class VeradSettingsIcon final : public QWidget {
    Q_OBJECT
public:
    // icon: a toolkit icon name that replaces the glyph.
    VeradSettingsIcon(VeradGlyph glyph, VeradSettingsTone tone = VeradSettingsTone::accent, double size = 36,
                      std::optional<QString> icon = std::nullopt, QWidget* parent = nullptr);

    [[nodiscard]] VeradGlyph glyph() const { return glyph_; }
    [[nodiscard]] QRgb color() const { return tileColor(this, glyph_, tone_); }
    // accent: the glyph's tone colour, or the theme's accent when the tone has none; the others fixed.
    [[nodiscard]] static QRgb tileColor(const QObject* context, VeradGlyph glyph, VeradSettingsTone tone);

    // The widget reaches this far beyond the tile on every side, for the tile's shadow; rows place the
    // tile, not the widget.
    [[nodiscard]] int shadowMargin() const;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    VeradGlyph glyph_;
    VeradSettingsTone tone_;
    double size_;
    std::optional<QString> icon_;
};

// 24 × 24 with the chevron glyph at 18 px in the muted ink.
class VeradSettingsChevron final : public QWidget {
    Q_OBJECT
public:
    explicit VeradSettingsChevron(QWidget* parent = nullptr);
    [[nodiscard]] QSize sizeHint() const override { return {24, 24}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kavo
