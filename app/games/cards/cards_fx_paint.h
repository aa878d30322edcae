// What a table's effects painter paints from, whatever its effects: the effect's kind and progress, its
// label, its serial (the seed of its particles), the label's font and whether motion is reduced (then only
// the label, fading). It repaints when the progress, the kind or the label moved.
#pragma once

#include <QString>

namespace kavo::cards {

template <class Kind, Kind kFirst = Kind{}>
struct CardsFxPaint {
    Kind kind = kFirst;
    double progress = 0;
    QString label;
    int serial = 0;
    QString fontFamily;
    bool reduced = false;

    [[nodiscard]] bool shouldRepaint(const CardsFxPaint& old) const
    {
        return progress != old.progress || kind != old.kind || label != old.label;
    }
};

} // namespace kavo::cards
