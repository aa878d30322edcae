// The selectable card of the theme and mode pickers: a miniature above a label row (a leading mark, the
// label in at most two lines, the selection check) on a surface card whose outline shows the selection.
// Screen readers hear one button with the label, checked or not, in a group of exclusive choices.
#pragma once

#include "verad/verad_painted_button.h"

#include <QRgb>

#include <functional>

namespace kavo {

class VeradAnimation;
class VeradSelectionCheck;

struct VeradPreviewCardOptions {
    QString label;
    bool selected = false;
    // The outline's colour when selected.
    QRgb cardColor = 0;
    std::function<void()> onTap;
    QWidget* preview = nullptr;  // the card takes it
    QWidget* leading = nullptr;  // the label row's mark; the card takes it
    VeradSelectionCheck* check = nullptr;
    QString key;
};

class VeradPreviewCard final : public VeradPaintedButton {
    Q_OBJECT
public:
    static constexpr double kRadius = 20;
    static constexpr double kPressScale = 0.97;

    explicit VeradPreviewCard(VeradPreviewCardOptions options, QWidget* parent = nullptr);

    void setSelected(bool selected);
    void setCardColor(QRgb color);
    [[nodiscard]] const QString& label() const { return options_.label; }
    // The outline's opacity now: 1 selected, 0 not, in between while it changes.
    [[nodiscard]] double outlineOpacity() const;

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    // The narrowest card whose label holds its longest word on one line (a narrower one breaks it).
    [[nodiscard]] int widthToFitLabel() const;

protected:
    void paintButton(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    [[nodiscard]] QRectF cardBox() const;
    [[nodiscard]] QRectF labelBox(int width) const;
    [[nodiscard]] QFont labelFont() const;
    [[nodiscard]] int labelHeight(int width) const;

    VeradPreviewCardOptions options_;
    VeradAnimation* outline_;
};

} // namespace kavo
