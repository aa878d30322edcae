// The soft gradient-and-bokeh background behind the level map and the play view.
#pragma once

#include <QRectF>
#include <QWidget>

class QPainter;

namespace kavo::match3 {

// The same picture on every paint for the same size and brightness: the bokeh comes from a fixed seed.
void paintM3Backdrop(QPainter& painter, const QRectF& area, bool dark);

class M3Backdrop final : public QWidget {
public:
    // Takes the child over and lays it over the whole area.
    explicit M3Backdrop(QWidget* child, QWidget* parent = nullptr);
    [[nodiscard]] QWidget* child() const { return child_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* child_;
};

} // namespace kavo::match3
