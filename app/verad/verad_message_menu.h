// The message long-press menu: the conversation veiled around a rounded hole where the pressed bubble
// is, a panel of action rows beside it, and the chosen action's id as the result. Placement is a pure
// function of the bubble, the page and the text scale.
#pragma once

#include "verad/verad_corner_radii.h"
#include "verad/verad_glyphs.h"

#include <QCoro/QCoroTask>
#include <QMarginsF>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

class QWidget;

namespace kavo {

struct VeradMenuAction {
    QString id;
    QString label;
    VeradGlyph glyph = VeradGlyph::more;
    bool destructive = false;
    QString key; // the row's object name
};

struct VeradMenuPlacement {
    QRectF rect;
    // The point the panel grows from, in panel fractions from −1 (left, top) to 1 (right, bottom).
    double growX = 0;
    double growY = -1;
    bool scrolls = false;
    [[nodiscard]] double rowHeight() const { return rowHeight_; }
    double rowHeight_ = 44;
};

// Where the panel of count rows goes beside the bubble, in page coordinates; insets are the system
// insets (bottom: the larger of the system inset and the keyboard). labelWidth: the widest row label,
// which the panel widens for, up to the safe width, when 230 leaves it too little room.
[[nodiscard]] VeradMenuPlacement veradPlaceMessageMenu(QRectF bubble, QSizeF page, QMarginsF insets, int count,
                                                       double textScale, bool outgoing,
                                                       Qt::LayoutDirection direction, double labelWidth = 0);
// The room a row's label has in a panel of the width: the panel's and the row's inner margins and the
// glyph with its gap take the rest.
[[nodiscard]] double veradMessageMenuLabelRoom(double panelWidth);

// Opens the menu over the window of the anchor; the id of the chosen row, or none when it was closed
// by the veil, Esc or any other way. radius: the bubble's corner radii, so the hole and the lift shadow
// match its shape.
QCoro::Task<std::optional<QString>> showVeradMessageMenu(QWidget* anchor, std::vector<VeradMenuAction> actions,
                                                         bool outgoing, QString closeLabel, QString routeLabel,
                                                         VeradCornerRadii radius = VeradCornerRadii(18));

} // namespace kavo
