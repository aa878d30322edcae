// The path-data parser of the line glyphs: the M, L, H, V, C, A and Z commands of SVG path data, in
// absolute and relative form. Path data may come from outside, so every malformed text fails cleanly.
#pragma once

#include "base/errors.h"

#include <QString>

class QPainterPath;

namespace kavo {

// A format error that also carries the whole path text it was raised for.
class VeradPathError final : public FormatError {
public:
    VeradPathError(std::string message, QString source) : FormatError(std::move(message)), source_(std::move(source)) {}
    [[nodiscard]] const QString& source() const noexcept { return source_; }

private:
    QString source_;
};

// Parses one path-data string into a new path. Throws VeradPathError (a FormatError) for an unsupported
// command, a letter where a number belongs, numbers missing at the end, a non-finite number, or numbers
// directly after a close command.
[[nodiscard]] QPainterPath veradSvgPath(const QString& text);

} // namespace kavo
