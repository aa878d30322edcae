// The base of the own-painted buttons (round and circle buttons, rail and bar destinations, filter
// chips): press scale, hover, keyboard activation with Space and Enter, a visible focus ring, and one
// accessible button node that carries the label, the enabled state and, for destinations and chips,
// the selected state.
#pragma once

#include <QAbstractButton>

class QPainter;
class QPainterPath;

namespace kavo {

class VeradPressScale;

class VeradPaintedButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit VeradPaintedButton(QWidget* parent = nullptr, double pressScale = 0.92);

    // A selectable button reports its selection to screen readers; a click does not toggle it, the
    // owner sets it.
    void setSelectable(bool selectable) { selectable_ = selectable; }
    [[nodiscard]] bool isSelectable() const { return selectable_; }
    void setSelected(bool selected);
    [[nodiscard]] bool isSelected() const { return selected_; }
    // One of a group of exclusive choices: a selectable button that speaks as a radio button.
    void setRadio(bool radio) { radio_ = radio; }
    [[nodiscard]] bool isRadio() const { return radio_; }

    [[nodiscard]] VeradPressScale& pressScale() const { return *press_; }

protected:
    // Paints the button in its own coordinates; the press scale is already applied.
    virtual void paintButton(QPainter& painter) = 0;
    // Strokes the focus ring around the shape when the button holds the keyboard focus.
    void paintFocusRing(QPainter& painter, const QPainterPath& shape) const;

    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    VeradPressScale* press_;
    bool selectable_ = false;
    bool selected_ = false;
    bool radio_ = false;
};

// Keeps a painted widget out of the accessibility tree (the row or button that holds it speaks for it).
void veradHideFromAccessibility(QWidget* widget);

} // namespace kavo
