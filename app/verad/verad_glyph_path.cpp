// The path-data parser of the line glyphs.
#include "verad/verad_glyph_path.h"

#include "verad/verad_path_scanner.h"

#include <QPainterPath>
#include <QRegularExpression>

namespace kavo {
namespace {

// One ASCII letter other than E/e, or a number with optional sign, fraction and exponent; everything
// between tokens is a separator.
const QRegularExpression& tokenPattern()
{
    // A sign or a second point ends a number, so 1-11 reads as 1 and -11. Digits are taken
    // greedily, so arc flags need a separator: 01 would be one number.
    static const QRegularExpression pattern(QStringLiteral(R"([A-DF-Za-df-z]|[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?)"));
    return pattern;
}

// Keeps the current point and the start of the subpath between commands, so one reader serves one
// text.
class PathReader {
public:
    explicit PathReader(const QString& text) : scanner_(text, tokenPattern()) {}

    QPainterPath read()
    {
        scanner_.walk([this](QChar command) { return step(command); });
        return path_;
    }

private:
    [[noreturn]] void fail(const std::string& message) const { scanner_.fail(message); }

    double number() { return scanner_.number(); }

    // Runs one command and answers the command that numbers following it repeat.
    QChar step(QChar command)
    {
        // The offsets are fixed before the command moves the current point, so all three points of
        // a relative curve count from the same start.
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
            // Further number pairs after a move are lines: M1 2 3 4 moves to (1, 2) and draws to
            // (3, 4).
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
            // Numbers are read in a loop, not inside the call below, because C++ leaves the order
            // in which arguments are evaluated open.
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
            // Flags are read as plain numbers, and a value other than zero counts as set.
            const bool largeArc = number() != 0;
            const bool sweep = number() != 0;
            const double px = number() + ox;
            const double py = number() + oy;
            veradPathArc(path_, QPointF(x_, y_), rx, ry, rotation, largeArc, sweep, QPointF(px, py));
            x_ = px;
            y_ = py;
            return command;
        }
        case 'Z':
            path_.closeSubpath();
            // After closing, the pen is back at the subpath's start, so a relative command that
            // follows counts from there.
            x_ = startX_;
            y_ = startY_;
            return command;
        default:
            fail("Unsupported SVG command " + QString(command).toStdString());
        }
    }

    // Takes absolute coordinates; callers add the relative offset first. H and V pass the
    // unchanged coordinate through.
    void lineTo(double px, double py)
    {
        path_.lineTo(px, py);
        x_ = px;
        y_ = py;
    }

    VeradPathScanner scanner_;
    QPainterPath path_;
    double x_ = 0, y_ = 0, startX_ = 0, startY_ = 0;
};

} // namespace

QPainterPath veradSvgPath(const QString& text) { return PathReader(text).read(); }

} // namespace kavo
