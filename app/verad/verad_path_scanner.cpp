// The shared token scanner of path data, its number rule, and the SVG rules for elliptical arcs.
#include "verad/verad_path_scanner.h"

#include <QLocale>
#include <QPainterPath>
#include <QPointF>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace kavo {
namespace {

// For a number token that does not convert: true when it is too large for a double, false when it is
// merely too small. Decides by the decimal order of magnitude of the mantissa plus the exponent.
bool beyondDoubles(QStringView token)
{
    qsizetype i = 0;
    if (i < token.size() && (token[i] == u'+' || token[i] == u'-'))
        ++i;
    while (i < token.size() && token[i] == u'0')
        ++i;
    std::int64_t magnitude = 0;
    while (i < token.size() && token[i].isDigit()) {
        ++magnitude;
        ++i;
    }
    bool seenDigit = magnitude > 0;
    if (i < token.size() && token[i] == u'.') {
        ++i;
        while (i < token.size() && token[i].isDigit()) {
            if (!seenDigit && token[i] == u'0')
                --magnitude;
            else
                seenDigit = true;
            ++i;
        }
    }
    if (!seenDigit)
        return false; // zero
    std::int64_t exponent = 0;
    if (i < token.size() && (token[i] == u'e' || token[i] == u'E')) {
        ++i;
        const bool negative = i < token.size() && token[i] == u'-';
        if (i < token.size() && (token[i] == u'+' || token[i] == u'-'))
            ++i;
        // Saturates far beyond any double exponent, so long exponents never overflow the counter.
        while (i < token.size() && token[i].isDigit()) {
            exponent = std::min<std::int64_t>(exponent * 10 + token[i].digitValue(), 1'000'000);
            ++i;
        }
        if (negative)
            exponent = -exponent;
    }
    return magnitude + exponent > 0;
}

} // namespace

VeradPathScanner::VeradPathScanner(const QString& text, const QRegularExpression& pattern) : text_(text)
{
    auto it = pattern.globalMatch(text);
    while (it.hasNext())
        tokens_.push_back(it.next().capturedView());
}

bool VeradPathScanner::isLetter(QStringView token) { return token.size() == 1 && token.front().isLetter(); }

void VeradPathScanner::fail(const std::string& message) const { throw VeradPathError(message, text_); }

double VeradPathScanner::number()
{
    if (atEnd())
        fail("Path data ends before the numbers of its last command");
    const QStringView token = tokens_[index_++];
    // Every token that is not a letter has the form of a number, so a failed conversion of one
    // means it lies beyond the range of a double.
    if (isLetter(token))
        fail("Invalid number \"" + token.toString().toStdString() + "\" in path data");
    bool ok = false;
    const double value = QLocale::c().toDouble(token, &ok);
    if (ok && std::isfinite(value))
        return value;
    if (!beyondDoubles(token))
        return 0.0; // too small for a double: zero, as a drawing would show it
    fail("Number out of range \"" + token.toString().toStdString() + "\" in path data");
}

void veradPathArc(QPainterPath& path, QPointF from, double rx, double ry, double rotationDegrees, bool largeArc,
                  bool sweep, QPointF to)
{
    const double x0 = from.x();
    const double y0 = from.y();
    const double px = to.x();
    const double py = to.y();
    if (x0 == px && y0 == py)
        return;
    rx = std::abs(rx);
    ry = std::abs(ry);
    if (rx == 0 || ry == 0) {
        path.lineTo(px, py);
        return;
    }
    const double phi = rotationDegrees * std::numbers::pi / 180.0;
    const double cosPhi = std::cos(phi);
    const double sinPhi = std::sin(phi);
    const double dx = (x0 - px) / 2;
    const double dy = (y0 - py) / 2;
    const double x1 = cosPhi * dx + sinPhi * dy;
    const double y1 = -sinPhi * dx + cosPhi * dy;

    // Radii too small to reach the end point grow to fit.
    const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    if (lambda > 1) {
        const double grow = std::sqrt(lambda);
        rx *= grow;
        ry *= grow;
    }
    const double rx2 = rx * rx;
    const double ry2 = ry * ry;
    const double numerator = rx2 * ry2 - rx2 * y1 * y1 - ry2 * x1 * x1;
    const double denominator = rx2 * y1 * y1 + ry2 * x1 * x1;
    double factor = denominator > 0 ? std::sqrt(std::max(0.0, numerator / denominator)) : 0;
    if (largeArc == sweep)
        factor = -factor;
    const double cxp = factor * rx * y1 / ry;
    const double cyp = -factor * ry * x1 / rx;
    const double cx = cosPhi * cxp - sinPhi * cyp + (x0 + px) / 2;
    const double cy = sinPhi * cxp + cosPhi * cyp + (y0 + py) / 2;

    const auto angle = [](double ux, double uy, double vx, double vy) {
        return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    };
    const double theta = angle(1, 0, (x1 - cxp) / rx, (y1 - cyp) / ry);
    double delta = angle((x1 - cxp) / rx, (y1 - cyp) / ry, (-x1 - cxp) / rx, (-y1 - cyp) / ry);
    if (!sweep && delta > 0)
        delta -= 2 * std::numbers::pi;
    else if (sweep && delta < 0)
        delta += 2 * std::numbers::pi;
    // Extreme inputs can overflow the centre form; a straight line is the sane fallback.
    if (!std::isfinite(rx) || !std::isfinite(ry) || !std::isfinite(cx) || !std::isfinite(cy) ||
        !std::isfinite(delta)) {
        path.lineTo(px, py);
        return;
    }

    // |delta| is at most 2π here, so the segment count is small and the cast is safe.
    const int segments = std::max(1, static_cast<int>(std::ceil(std::abs(delta) / (std::numbers::pi / 2) - 1e-9)));
    const double part = delta / segments;
    const double k = 4.0 / 3.0 * std::tan(part / 4);
    // A point given on the unit circle, scaled by the radii and rotated into place.
    const auto point = [&](double ex, double ey) {
        return QPointF(cx + rx * ex * cosPhi - ry * ey * sinPhi, cy + rx * ex * sinPhi + ry * ey * cosPhi);
    };
    double t1 = theta;
    for (int i = 0; i < segments; ++i) {
        const double t2 = (i == segments - 1) ? theta + delta : t1 + part;
        const double c1 = std::cos(t1), s1 = std::sin(t1);
        const double c2 = std::cos(t2), s2 = std::sin(t2);
        const QPointF control1 = point(c1 - k * s1, s1 + k * c1);
        const QPointF control2 = point(c2 + k * s2, s2 - k * c2);
        const QPointF end = i == segments - 1 ? QPointF(px, py) : point(c2, s2);
        path.cubicTo(control1, control2, end);
        t1 = t2;
    }
}

} // namespace kavo
