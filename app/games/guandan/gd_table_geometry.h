// Where every piece of the guandan table goes for a table area: the bands from the top, the seats, the
// played areas, the panels and the hand from the bottom, in a narrow form up to 1.05 times as wide as high
// and a wide form beyond; and the flying cards' anchors. Rectangles too small for the area are clamped to
// an empty size, and their pieces left out. A wide table too low for every band puts the partner beside the
// level bar and leaves out the tracker.
#pragma once

#include "games/guandan/gd_hand_layout.h"

#include <QPointF>
#include <QRectF>

#include <map>
#include <vector>

namespace kavo::guandan {

// The height the action row needs above the hand.
inline constexpr double kGdActionRoom = 48;
// The level bar's scale on a wide table.
inline constexpr double kGdWideBarScale = 1.22;

struct GdTableGeometry {
    bool wide = false;
    bool low = false; // wide, too low for the actions under the partner: its seat beside the bar, no tracker
    GdHandLayout hand;
    double handTop = 0; // Z
    double bandTop = 0; // K
    QRectF bar;
    QRectF tracker; // empty without a tracker
    QRectF seatPartner;
    QRectF seatLeft;
    QRectF seatRight;
    QRectF trickPartner;
    QRectF trickLeft;
    QRectF trickRight;
    QRectF trickMe;
    QRectF center;
    QRectF middle;
    QRectF seatMe;
    QRectF tools;
    double actionsBottom = 0; // the actions row ends at the hand's top
    double bannerTop = 0;
    double toastTop = 0;
    double barScale = 1;
    double trackerScale = 1;
    std::map<GdSpot, QPointF> anchors;
    QPointF flightCentre;
    double flightCardWidth = 40;

    // The wide form: more than 1.05 times as wide as high.
    [[nodiscard]] static bool wideAt(double width, double height) { return width > 1.05 * height; }
    // A rectangle with a negative width or height becomes an empty one at its top-left corner.
    [[nodiscard]] static QRectF clamped(QPointF topLeft, QPointF bottomRight);
    // barWidth: the level bar's drawn width, centred at the top (0: not known, no room beside it).
    [[nodiscard]] static GdTableGeometry of(double width, double height, const std::vector<std::vector<int>>& hand,
                                            GdHandMode mode, bool hasTracker, double barWidth = 0);
};

// The table's shift for a shake value s: (sin(60 s) × 7 s, cos(47 s) × 4 s), still at 0.
[[nodiscard]] QPointF gdShakeOffset(double s);

} // namespace kavo::guandan
