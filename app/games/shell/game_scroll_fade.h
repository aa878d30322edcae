// The bottom edge of a scrolling sheet page while more of it lies below: the last lines fade into the
// card's surface instead of stopping mid-line, and the fade is gone once the page is scrolled to its end.
#pragma once

#include <QWidget>

class QAbstractScrollArea;

namespace kavo {

class GameScrollFade final : public QWidget {
public:
    static constexpr int kHeight = 36;

    // Laid over the area's viewport, following its size and scrolling; the area owns it.
    explicit GameScrollFade(QAbstractScrollArea* area);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();

    QAbstractScrollArea* area_;
};

} // namespace kavo
