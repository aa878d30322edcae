// The highlight of the destination shown beside the settings list: an amount that eases towards 1 while
// selected and back to 0, painted as the soft accent on the card behind the widget's content, and read
// by what lies inside (the profile card's pill melts into it).
#pragma once

#include <QObject>

class QPainter;
class QPainterPath;
class QWidget;

namespace kavo {

class VeradAnimation;

class VeradSettingsSelection final : public QObject {
    Q_OBJECT
public:
    // Owned by the widget; starts at its end (no animation for the first state).
    VeradSettingsSelection(QWidget* widget, bool selected);

    void setSelected(bool selected);
    [[nodiscard]] bool selected() const { return selected_; }
    [[nodiscard]] double amount() const;
    // Ends a running change at once.
    void finish();

    // Paints the soft accent at the amount, inside the shape.
    void paint(QPainter& painter, const QPainterPath& shape) const;

    // The amount of the nearest selection on the context or above it; 0 when there is none.
    [[nodiscard]] static double amountOf(const QObject* context);

private:
    QWidget* widget_;
    VeradAnimation* amount_;
    bool selected_;
};

} // namespace kavo
