// A centred text that wraps whole words into lines of even length, so that its last word never stands alone.
#pragma once

#include <QLabel>

namespace kavo {

class GameBalancedLabel final : public QLabel {
public:
    explicit GameBalancedLabel(QWidget* parent = nullptr);

    // The width its lines break at: the least that keeps as many lines as its whole box takes.
    [[nodiscard]] int linesWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kavo
