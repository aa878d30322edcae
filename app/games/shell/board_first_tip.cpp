// The stone boards' first-play tip.
#include "games/shell/board_first_tip.h"

#include "verad/verad_icon_font.h"

namespace kavo {

// Builds the part of the look that needs no settings object; the header's overload with settings
// starts from this result and adds onDismiss.
GameCoachTip::Look boardFirstTipLook(const QString& prefix, const BoardTipText& text)
{
    GameCoachTip::Look look;
    look.preference = QStringLiteral("games.") + prefix + QStringLiteral(".tip_seen");
    look.glyph = VeradGlyph::select;
    look.facePoint = kVeradTouchPoint;
    look.gotIt = text(QStringLiteral("got_it"));
    look.card = true;
    look.title = text(QStringLiteral("first_tip_title"));
    return look;
}

} // namespace kavo
