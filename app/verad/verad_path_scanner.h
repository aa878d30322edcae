// What the SVG path-data parsers share: the token scanner with its number rule, and the endpoint arc.
// Each parser brings its own token pattern, and so its own rule for letters it does not know.
#pragma once

#include "verad/verad_glyph_path.h"

#include <QRegularExpression>
#include <QString>
#include <QStringView>

#include <vector>

class QPainterPath;
class QPointF;

namespace kavo {

class VeradPathScanner final {
public:
    // Splits the text into the matches of the pattern; everything between matches is a separator.
    // The text must outlive the scanner.
    VeradPathScanner(const QString& text, const QRegularExpression& pattern);

    [[nodiscard]] bool atEnd() const { return index_ >= tokens_.size(); }
    // The current token; only valid while not at the end.
    [[nodiscard]] QStringView peek() const { return tokens_[index_]; }
    void skip() { ++index_; }
    // True for a one-letter token (a command).
    [[nodiscard]] static bool isLetter(QStringView token);

    // Consumes the next token as a number. Throws VeradPathError when the text ends, the token is a letter,
    // or the number lies beyond the range of doubles; a number too small for a double reads as 0.
    [[nodiscard]] double number();

    [[noreturn]] void fail(const std::string& message) const;

    // Walks the commands from M: a letter sets the command, numbers without one repeat the last. step
    // runs one command and answers the command that numbers following it repeat. Numbers right after a
    // close fail, since nothing defines them and repeating the close would never advance.
    template <typename Step>
    void walk(Step&& step)
    {
        QChar command = u'M';
        while (!atEnd()) {
            const QStringView token = peek();
            if (isLetter(token)) {
                command = token.front();
                skip();
            } else if (command == u'Z' || command == u'z') {
                fail("Numbers after the close command " + QString(command).toStdString());
            }
            command = step(command);
        }
    }

private:
    const QString& text_;
    std::vector<QStringView> tokens_;
    std::size_t index_ = 0;
};

// Appends the SVG endpoint arc from `from` to `to`, converted to its centre form and drawn as cubic
// segments of at most 90°; radii too small to reach grow to fit, a zero radius draws a line.
void veradPathArc(QPainterPath& path, QPointF from, double rx, double ry, double rotationDegrees, bool largeArc,
                  bool sweep, QPointF to);

} // namespace kavo
