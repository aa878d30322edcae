// The piece-set path parser: the shared scanner with a pattern of command letters only, and the smooth
// curves' reflections.
#include "games/shell/game_svg_path.h"

#include "verad/verad_path_scanner.h"

#include <QPainterPath>
#include <QRegularExpression>

namespace kavo {
namespace {

const QRegularExpression& tokenPattern()
{
    // A minus or a second point begins a new number: "10-5" reads as 10 and -5, "1.5.5" as 1.5 and
    // .5. The letter e is not among the commands, so "1e3" stays one number.
    static const QRegularExpression pattern(
        QStringLiteral(R"([MmLlHhVvCcSsQqTtAaZz]|-?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?)"));
    return pattern;
}

class GamePathReader {
public:
    explicit GamePathReader(const QString& d) : scanner_(d, tokenPattern()) {}

    QPainterPath read()
    {
        scanner_.walk([this](QChar command) { return step(command); });
        return path_;
    }

private:
    double number() { return scanner_.number(); }

    // Runs one command and answers the command that numbers following it repeat.
    QChar step(QChar command)
    {
        const bool relative = command.isLower();
        // A copy taken before the command moves the current point: all points of one relative
        // curve are offsets from where the command began.
        const QPointF origin = relative ? current_ : QPointF();
        const auto point = [&] {
            // x and y are read in separate statements because C++ leaves the order of evaluating
            // call arguments open, and x comes first in the data.
            const double x = number();
            const double y = number();
            return QPointF(x, y) + origin;
        };
        const char upper = char(command.toUpper().unicode());
        QChar next = command;
        switch (upper) {
        case 'M':
            current_ = start_ = point();
            path_.moveTo(current_);
            // Further pairs after a move are lines: "M 0 0 10 10" moves to (0, 0) and draws to
            // (10, 10).
            next = relative ? u'l' : u'L';
            previous_ = next;
            return next;
        case 'L':
            current_ = point();
            path_.lineTo(current_);
            break;
        case 'H':
            // Only x changes; for an absolute command the origin is zero, so the number is taken
            // as it stands.
            current_.setX(number() + origin.x());
            path_.lineTo(current_);
            break;
        case 'V':
            current_.setY(number() + origin.y());
            path_.lineTo(current_);
            break;
        case 'C': {
            const QPointF c1 = point();
            const QPointF c2 = point();
            const QPointF end = point();
            cubic(c1, c2, end);
            break;
        }
        case 'S': {
            // The remembered point is used only straight after another cubic. Otherwise it may be
            // left from an earlier curve, and the current point serves instead. With the control
            // at (8, 2) and the current point at (10, 5), the mirrored one is (12, 8).
            const QPointF c1 = previousIs('C', 'S') ? reflected() : current_;
            const QPointF c2 = point();
            const QPointF end = point();
            cubic(c1, c2, end);
            break;
        }
        case 'Q': {
            const QPointF control = point();
            const QPointF end = point();
            quad(control, end);
            break;
        }
        case 'T': {
            // A run of T commands mirrors each time the control computed for the one before, since
            // quad() stores it.
            const QPointF control = previousIs('Q', 'T') ? reflected() : current_;
            quad(control, point());
            break;
        }
        case 'A': {
            const double rx = number();
            const double ry = number();
            const double rotation = number();
            // Any number other than zero sets a flag.
            const bool largeArc = number() != 0;
            const bool sweep = number() != 0;
            const QPointF end = point();
            veradPathArc(path_, current_, rx, ry, rotation, largeArc, sweep, end);
            current_ = end;
            break;
        }
        case 'Z':
            path_.closeSubpath();
            // A relative command after the close counts from the start of the subpath, not from
            // its last drawn point.
            current_ = start_;
            break;
        default: // the token pattern admits no other letter
            break;
        }
        // Set only after the switch, because S and T ask there for the command before them.
        previous_ = command;
        return next;
    }

    [[nodiscard]] bool previousIs(char a, char b) const
    {
        const char16_t p = previous_.toUpper().unicode();
        return p == char16_t(a) || p == char16_t(b);
    }
    // The remembered control point mirrored about the current point.
    [[nodiscard]] QPointF reflected() const { return 2 * current_ - control_; }

    void cubic(QPointF c1, QPointF c2, QPointF end)
    {
        // The second control point is the one kept, as it is what a following S mirrors.
        path_.cubicTo(c1, c2, end);
        control_ = c2;
        current_ = end;
    }

    void quad(QPointF control, QPointF end)
    {
        path_.quadTo(control, end);
        control_ = control;
        current_ = end;
    }

    VeradPathScanner scanner_;
    QPainterPath path_;
    QPointF current_;
    QPointF start_;
    QPointF control_;
    QChar previous_;
};

} // namespace

QPainterPath parseSvgPath(const QString& d) { return GamePathReader(d).read(); }

} // namespace kavo
