// Text wrapped into at most a number of lines in a box, the last line ending in an ellipsis when the text
// goes on: the names on document cards and tiles, the hall's quick cards.
#pragma once

#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;

namespace kavo {

// Lines break between words; a word wider than a whole line runs past it, or ends in an ellipsis there.
enum class VeradWideWord { runsOver, elided };

// Where the last line's ellipsis goes when the text is cut: at the last letter that fits, or after the last
// whole word that fits with it (a word too wide alone is still cut at a letter).
enum class VeradEllipsis { atLetter, afterWord };

// The lines a text takes and whether they leave any of it out: a text may end in "…" of its own, so the
// last line's ending does not tell.
struct VeradElidedLines {
    QStringList lines;
    bool cut = false;
};

// The lines the text takes at the width in the font, at most maxLines, the last elided when cut.
[[nodiscard]] VeradElidedLines elideLines(const QString& text, const QFont& font, double width, int maxLines,
                                          VeradWideWord wide = VeradWideWord::runsOver,
                                          VeradEllipsis ellipsis = VeradEllipsis::atLetter);
// The lines alone.
[[nodiscard]] QStringList elidedLines(const QString& text, const QFont& font, double width, int maxLines,
                                      VeradWideWord wide = VeradWideWord::runsOver,
                                      VeradEllipsis ellipsis = VeradEllipsis::atLetter);
// Draws the lines from the box's top, each aligned horizontally; gives the height drawn.
double drawElidedLines(QPainter& painter, const QRectF& box, const QStringList& lines, Qt::Alignment alignment);

} // namespace kavo
