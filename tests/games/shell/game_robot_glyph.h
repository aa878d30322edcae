// Whether a banner or seat shows the icon face's robot (a computer, auto-play) rather than a stand-in glyph.
#pragma once

#include "games/shell/game_line_text.h"
#include "verad/verad_icon_font.h"

#include <QWidget>

namespace kavo::test {

[[nodiscard]] inline bool gameBannerShowsARobot(const QWidget& banner)
{
    for (const QWidget* child : banner.findChildren<QWidget*>())
        if (const auto* glyph = dynamic_cast<const GameGlyph*>(child); glyph != nullptr && glyph->facePoint() == kVeradRobotPoint) return true;
    return false;
}

} // namespace kavo::test
