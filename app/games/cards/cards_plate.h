// A rounded fill holding its children in a row: the card tables' toasts, banners, notices and pills.
#pragma once

#include <QMargins>
#include <QRgb>
#include <QWidget>

#include <optional>
#include <vector>

namespace kavo::cards {

struct CardsPlateLook {
    QRgb color = 0;
    double radius = 0; // at most half the fill's height
    QMargins margins;
    int spacing = 8;
    std::optional<QRgb> border; // a 1.2 px line around the fill
    bool shadow = false;        // a soft drop 2 px under the fill
    bool inset = false;         // the fill 1 px inside the edges (3 above the bottom under a shadow)
    Qt::Alignment align;        // of each child in the row
};

class CardsPlate final : public QWidget {
public:
    // Takes the children (a null one is skipped) and is as large as their row.
    CardsPlate(const CardsPlateLook& look, const std::vector<QWidget*>& children, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CardsPlateLook look_;
};

} // namespace kavo::cards
