// The outline border of the search and composer fields: a rounded outline drawn inside the field's
// rectangle shrunk by an inset at the top and bottom, so a field can be taller than the pill it shows.
#pragma once

#include <QRectF>
#include <QtGui/qrgb.h>

#include <cstddef>

class QPainter;
class QPainterPath;

namespace kavo {

struct VeradBorderSide {
    QRgb color = 0xFF000000;
    double width = 1;
    friend bool operator==(const VeradBorderSide&, const VeradBorderSide&) = default;
};

struct VeradInsetOutlineInputBorder {
    VeradBorderSide side;
    double radius = 4;
    double gapPadding = 4; // room on each side of a floating label's notch
    double inset = 0;

    // The rectangle the outline follows: rect itself when inset is not positive or rect is at most
    // 2 × inset high, else rect with its top and bottom moved in by inset.
    [[nodiscard]] QRectF visibleRect(const QRectF& rect) const;
    // The filled outer shape and the shape inside the line.
    [[nodiscard]] QPainterPath outerPath(const QRectF& rect) const;
    [[nodiscard]] QPainterPath innerPath(const QRectF& rect) const;
    // Strokes the outline; a floating label's notch of gapExtent × gapPercentage at gapStart (from the
    // start edge, mirrored in right-to-left text) leaves the top edge open.
    void paint(QPainter& painter, const QRectF& rect, double gapStart = 0, double gapExtent = 0,
               double gapPercentage = 0, Qt::LayoutDirection direction = Qt::LeftToRight) const;

    [[nodiscard]] VeradInsetOutlineInputBorder scaled(double t) const;
    [[nodiscard]] VeradInsetOutlineInputBorder withSide(VeradBorderSide newSide) const;
    [[nodiscard]] static VeradInsetOutlineInputBorder lerp(const VeradInsetOutlineInputBorder& a,
                                                           const VeradInsetOutlineInputBorder& b, double t);
    friend bool operator==(const VeradInsetOutlineInputBorder&, const VeradInsetOutlineInputBorder&) = default;
};

[[nodiscard]] std::size_t qHash(const VeradInsetOutlineInputBorder& border, std::size_t seed = 0) noexcept;

} // namespace kavo
