// The lines of a quick text on its tile in the emoji panel: wrapped between words, never inside one.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace kavo {

// At most maxLines lines of the text at the width in the font. A line breaks only between words; a word
// wider than the whole line ends in an ellipsis on its own line, and the last line ends in one when the
// text goes on.
[[nodiscard]] QStringList quickTextLines(const QString& text, const QFont& font, double width, int maxLines);

} // namespace kavo
