#include "games/guandan/gd_table_geometry.h"

#include <algorithm>
#include <cmath>

namespace kavo::guandan {

QRectF GdTableGeometry::clamped(QPointF topLeft, QPointF bottomRight)
{
    return {topLeft, QSizeF(std::max(bottomRight.x() - topLeft.x(), 0.0), std::max(bottomRight.y() - topLeft.y(), 0.0))};
}

GdTableGeometry GdTableGeometry::of(double W, double H, const std::vector<std::vector<int>>& hand, GdHandMode mode,
                                    bool hasTracker, double barWidth)
{
    GdTableGeometry g;
    g.wide = wideAt(W, H);
    const bool wide = g.wide;
    const double handWidth = std::max(wide ? std::min(W - 40, 1100.0) : W - 10, 0.0);
    if (mode == GdHandMode::columns) {
        const double largest = wide ? std::min(0.13 * H, 84.0) : std::min(W / 6.4, 64.0);
        g.hand = GdHandLayout::columns(hand, handWidth, largest, 0.3 * H);
    } else {
        int count = 0;
        for (const auto& list : hand) count += int(list.size());
        g.hand = GdHandLayout::rows(count, handWidth, wide ? std::min(0.15 * H, 96.0) : 80.0, wide ? 6.1 : 5.0);
    }
    const double hh = g.hand.size.height();
    const double hw = g.hand.cardWidth;

    const double bh = wide ? 46 : 38;
    const double pw = wide ? 240 : 190;
    const double pHeight = wide ? 62 : 56;
    const double Z = H - hh - (wide ? 8 : 4);
    // A wide table too low for the action row between the partner's seat and the hand: the partner's seat
    // and the own chip move up beside the level bar, where the bar leaves them room, and the tracker gives way.
    const double corner = W / 2 + barWidth / 2 + 8;
    g.low = wide && barWidth > 0 && Z - (4 + bh + 2 + (hasTracker ? bh + 2 : 0) + 2 + pHeight) < kGdActionRoom &&
            W - 8 - corner >= pw;
    g.bar = clamped({8, 4}, {W - 8, 4 + bh});
    double y = 4 + bh + 2;
    if (hasTracker && !g.low) {
        g.tracker = clamped({8, y}, {W - 8, y + bh});
        y += bh + 2;
    }
    g.seatPartner = g.low ? clamped({corner, 4}, {W - 8, 4 + pHeight})
                          : clamped({W / 2 - pw / 2, y + 2}, {W / 2 + pw / 2, y + 2 + pHeight});
    const double G = g.low ? 4 + pHeight : y + 2 + pHeight;
    const double M = G + 2;
    const double K = Z - 66;
    const double N = K - 2;
    g.handTop = Z;
    g.bandTop = K;

    double Pb = 0;
    double S = 0;
    double T = 0;
    if (!wide) {
        Pb = M + std::clamp((K - G - 4) * 0.27, 54.0, 104.0);
        g.trickPartner = clamped({0.2 * W, M}, {0.8 * W, Pb});
        S = Pb + 2;
        g.seatLeft = clamped({8, S}, {92, S + 116});
        g.seatRight = clamped({W - 92, S}, {W - 8, S + 116});
        const double th = std::min(116.0, std::max(K - S - 58, 60.0));
        g.trickLeft = clamped({94, S + 4}, {W / 2 - 1, S + th - 4});
        g.trickRight = clamped({W / 2 + 1, S + 4}, {W - 94, S + th - 4});
        T = std::min(S + th, K - 56);
        g.trickMe = clamped({0.17 * W, T}, {0.83 * W, N});
        g.center = clamped({8, T}, {W - 8, N});
        g.middle = clamped({79.4, M + 6}, {W - 79.4, T + (N - T) * 0.45});
        g.seatMe = clamped({8, K - 62}, {118, N});
        g.tools = clamped({W - 118, K - 72}, {W - 8, N});
    } else {
        const double ph = std::clamp((K - G) * 0.32, 70.0, 130.0);
        Pb = g.low ? std::min(M + ph, Z) : M + ph;
        // Up beside the bar, the partner's play lies under its seat, clear of the right seat's column.
        g.trickPartner = g.low ? clamped({corner, M}, {W - 136, Pb}) : clamped({0.3 * W, M}, {0.7 * W, Pb});
        S = g.low ? std::max(M, 0.2 * H) : std::max(G - 10, 0.2 * H);
        g.seatLeft = clamped({14, S}, {126, S + 138});
        g.seatRight = clamped({W - 126, S}, {W - 14, S + 138});
        const double st = Pb - 0.25 * ph;
        const double sb = std::max(st + 60, std::min(st + 150, K - 70));
        g.trickLeft = clamped({136, st}, {0.42 * W, sb});
        g.trickRight = clamped({0.58 * W, st}, {W - 136, sb});
        T = std::max(Pb + 4, sb - 40);
        g.trickMe = clamped({0.3 * W, T}, {0.7 * W, N});
        g.center = g.trickMe;
        g.middle = clamped({0.3 * W, M + 10}, {0.7 * W, N - 10});
        // The own chip and the hand tools stand in the band just above the hand, beside the centred
        // actions: higher up they would cover the side seats' names and counts.
        // Too low for that band beside the side seats, the own chip takes the bar's other side.
        g.seatMe = g.low ? clamped({14, 4}, {W / 2 - barWidth / 2 - 8, 4 + pHeight}) : clamped({14, Z - 62}, {184, Z - 2});
        g.tools = clamped({W - 178, Z - 72}, {W - 8, Z - 2});
    }
    g.actionsBottom = Z;
    g.bannerTop = K - 50;
    g.toastTop = Pb - 10;
    g.barScale = wide ? kGdWideBarScale : 1;
    g.trackerScale = wide ? 1.15 : 1;
    g.anchors = {
        {GdSpot::me, QPointF(W / 2, Z + 0.4 * hw / 0.7)},
        {GdSpot::partner, QPointF(g.seatPartner.left() + 30, g.seatPartner.center().y())},
        {GdSpot::left, QPointF(g.seatLeft.center().x(), S + 30)},
        {GdSpot::right, QPointF(g.seatRight.center().x(), S + 30)},
    };
    g.flightCentre = g.trickMe.center();
    g.flightCardWidth = wide ? 52 : 40;
    return g;
}

QPointF gdShakeOffset(double s)
{
    return {std::sin(60 * s) * 7 * s, std::cos(47 * s) * 4 * s};
}

} // namespace kavo::guandan
