// Text wrapped into a number of lines: whether the lines leave any of the text out, told apart from a text
// that ends in an ellipsis of its own.
#include "verad/verad_elided_lines.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetricsF>

#include <cmath>

namespace kavo {
namespace {

// One table of cases drives two functions with the same arguments: elideLines, which returns the
// lines with a cut flag, and elidedLines, which must return those same lines. The expected flag is
// written by hand for each case, because "Waiting for players…" ends in an ellipsis even when
// whole, so the last character proves nothing.
TEST(VeradElidedLines, TheyTellWhetherTheyCutWhateverTheTextEndsIn)
{
    QFont font;
    font.setPixelSize(14);
    const QFontMetricsF metrics(font);
    const QString waiting = QStringLiteral("Waiting for players…");
    // Measured from the font in use, so the cases do not depend on one font's widths; rounding up
    // and adding 4 keeps the whole text from missing the line by a fraction of a pixel.
    const double fits = std::ceil(metrics.horizontalAdvance(waiting)) + 4;
    const QString longWord = QStringLiteral("Donaudampfschifffahrtsgesellschaft");
    const struct {
        const char* name;
        QString text;
        double width;
        int maxLines;
        VeradWideWord wide;
        bool cut;
    } cases[] = {
        {"its own ellipsis, whole on one line", waiting, fits, 1, VeradWideWord::runsOver, false},
        {"its own ellipsis, cut on one line", waiting, fits / 2, 1, VeradWideWord::runsOver, true},
        {"its own ellipsis, whole on its second line", waiting, fits * 0.7, 2, VeradWideWord::runsOver, false},
        {"plain, cut on its second line", QStringLiteral("one two three four five six seven eight nine ten"), fits * 0.6, 2,
         VeradWideWord::runsOver, true},
        {"a wide word running over a first line", longWord + QStringLiteral(" und mehr"), metrics.horizontalAdvance(longWord) / 2,
         3, VeradWideWord::runsOver, false},
        {"a wide word elided on a first line", longWord + QStringLiteral(" und mehr"), metrics.horizontalAdvance(longWord) / 2, 3,
         VeradWideWord::elided, true},
        {"no room at all", waiting, 0, 1, VeradWideWord::runsOver, true},
        {"an empty text", QString(), fits, 1, VeradWideWord::runsOver, false},
    };
    for (const auto& c : cases) {
        const VeradElidedLines got = elideLines(c.text, font, c.width, c.maxLines, c.wide);
        EXPECT_EQ(got.cut, c.cut) << c.name << ": " << got.lines.join(u'|').toStdString();
        EXPECT_EQ(got.lines, elidedLines(c.text, font, c.width, c.maxLines, c.wide)) << c.name;
        // Uncut lines joined by spaces must give back the text; simplified() drops any doubled or
        // trailing space left where a line was broken.
        if (!c.cut && !c.text.isEmpty()) {
            EXPECT_EQ(got.lines.join(u' ').simplified(), c.text) << c.name << " shows whole";
        }
    }
}

} // namespace
} // namespace kavo
