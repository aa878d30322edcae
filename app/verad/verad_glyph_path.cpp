// The path-data parser of the line glyphs, with the SVG rules for elliptical arcs.
#include "verad/verad_glyph_path.h"

#include <QLocale>
#include <QPainterPath>
#include <QRegularExpression>

#include <cmath>
#include <numbers>
#include <vector>

namespace kavo {
namespace {

// One ASCII letter other than E/e, or a number with optional sign, fraction and exponent; everything
// between tokens is a separator.
const QRegularExpression& tokenPattern()
{
    static const QRegularExpression pattern(QStringLiteral(R"([A-DF-Za-df-z]|[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?)"));
    return pattern;
}

bool isLetter(QStringView token) { return token.size() == 1 && token.front().isLetter(); }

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

class PathReader {
public:
    explicit PathReader(const QString& text) : text_(text)
    {
        auto it = tokenPattern().globalMatch(text);
        while (it.hasNext())
            tokens_.push_back(it.next().capturedView());
    }

    QPainterPath read()
    {
        QChar command = u'M';
        while (index_ < tokens_.size()) {
            const QStringView token = tokens_[index_];
            if (isLetter(token)) {
                command = token.front();
                ++index_;
            } else if (command == u'Z' || command == u'z') {
                // Nothing defines numbers after a close; taking them as a repeat would never advance.
                fail("Numbers after the close command " + QString(command).toStdString());
            }
            command = step(command);
        }
        return path_;
    }

private:
    [[noreturn]] void fail(const std::string& message) const { throw VeradPathError(message, text_); }

    double number()
    {
        if (index_ >= tokens_.size())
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

    // Runs one command and answers the command that numbers following it repeat.
    QChar step(QChar command)
    {
        const bool relative = command.isLower();
        const double ox = relative ? x_ : 0;
        const double oy = relative ? y_ : 0;
        switch (command.toUpper().unicode()) {
        case 'M': {
            const double px = number() + ox;
            const double py = number() + oy;
            x_ = startX_ = px;
            y_ = startY_ = py;
            path_.moveTo(x_, y_);
            return relative ? u'l' : u'L';
        }
        case 'L': {
            const double px = number() + ox;
            const double py = number() + oy;
            lineTo(px, py);
            return command;
        }
        case 'H':
            lineTo(number() + ox, y_);
            return command;
        case 'V':
            lineTo(x_, number() + oy);
            return command;
        case 'C': {
            double v[6];
            for (double& n : v)
                n = number();
            path_.cubicTo(v[0] + ox, v[1] + oy, v[2] + ox, v[3] + oy, v[4] + ox, v[5] + oy);
            x_ = v[4] + ox;
            y_ = v[5] + oy;
            return command;
        }
        case 'A': {
            const double rx = number();
            const double ry = number();
            const double rotation = number();
            const bool largeArc = number() != 0;
            const bool sweep = number() != 0;
            const double px = number() + ox;
            const double py = number() + oy;
            arcTo(rx, ry, rotation, largeArc, sweep, px, py);
            return command;
        }
        case 'Z':
            path_.closeSubpath();
            x_ = startX_;
            y_ = startY_;
            return command;
        default:
            fail("Unsupported SVG command " + QString(command).toStdString());
        }
    }

    void lineTo(double px, double py)
    {
        path_.lineTo(px, py);
        x_ = px;
        y_ = py;
    }

    // The endpoint arc of SVG, converted to its centre form and drawn as cubic segments of at most 90°.
    void arcTo(double rx, double ry, double rotationDegrees, bool largeArc, bool sweep, double px, double py)
    {
        const double x0 = x_;
        const double y0 = y_;
        x_ = px;
        y_ = py;
        if (x0 == px && y0 == py)
            return;
        rx = std::abs(rx);
        ry = std::abs(ry);
        if (rx == 0 || ry == 0) {
            path_.lineTo(px, py);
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
            path_.lineTo(px, py);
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
            path_.cubicTo(control1, control2, end);
            t1 = t2;
        }
    }

    const QString& text_;
    std::vector<QStringView> tokens_;
    std::size_t index_ = 0;
    QPainterPath path_;
    double x_ = 0, y_ = 0, startX_ = 0, startY_ = 0;
};

} // namespace

QPainterPath veradSvgPath(const QString& text) { return PathReader(text).read(); }

} // namespace kavo
