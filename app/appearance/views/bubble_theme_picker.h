// The chooser of one side's bubble style: the first-place style of the side ("accent" for own messages,
// "adaptive" for received ones) and the fourteen fixed styles as tiles with a sample bubble each, the
// current style's name, and a preview bubble in the side's font.
#pragma once

#include "verad/verad_painted_button.h"

#include "session/screen_context.h"

#include <QWidget>

#include <optional>
#include <vector>

namespace kavo {

class VeradCardGrid;
class VeradInkText;
struct BubbleStyle;

// One style's tile (key "bubble-theme-" and the style's name).
class BubbleThemeTile final : public VeradPaintedButton {
    Q_OBJECT
public:
    BubbleThemeTile(const BubbleStyle& style, QString label, QString sample, bool outgoing, QWidget* parent = nullptr);

    [[nodiscard]] const BubbleStyle& style() const { return style_; }
    // The sample bubble's box in the tile.
    [[nodiscard]] QRectF sampleBox() const;

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintButton(QPainter& painter) override;

private:
    [[nodiscard]] QFont sampleFont() const;
    [[nodiscard]] QSizeF sampleSize(double available) const;

    const BubbleStyle& style_;
    QString label_;
    QString sample_;
    bool outgoing_;
};

class BubbleThemePicker final : public QWidget {
    Q_OBJECT
public:
    // Without a conversation the picker chooses the program's own bubbles.
    BubbleThemePicker(const ScreenContext& context, std::optional<QString> peerId, bool outgoing, QWidget* parent = nullptr);

    [[nodiscard]] const std::vector<BubbleThemeTile*>& tiles() const { return tiles_; }
    [[nodiscard]] VeradCardGrid* grid() const { return grid_; }
    // The style drawn now for the side, by the state's bubble rule.
    [[nodiscard]] const BubbleStyle& currentStyle() const;
    [[nodiscard]] QString currentName() const;

private:
    class Preview;

    void refresh();
    void choose(const QString& name);

    ScreenContext context_;
    std::optional<QString> peerId_;
    bool outgoing_;
    std::vector<BubbleThemeTile*> tiles_;
    VeradCardGrid* grid_;
    VeradInkText* name_;
    Preview* preview_;
};

// Columns of the tile grid: 2 from 290 px, else 1.
[[nodiscard]] int bubbleThemeColumns(int width);

} // namespace kavo
