// The hall destination: one hall page per home, over the home's social client.
#include "games/hall/game_hall_link.h"

#include "games/hall/community_game_hall_page.h"
#include "home/home_ports.h"
#include "home/home_views.h"

#include <QWidget>

namespace kavo {

void registerGameHallTab(HomeViews& views)
{
    views.hallTab = [](const ScreenContext&, HomeSocialController* social) -> QWidget* {
        SocialController* controller = social ? social->socialController() : nullptr;
        if (!controller) {
            auto* none = new QWidget;
            none->setObjectName(QStringLiteral("hall-tab"));
            return none;
        }
        auto* page = new CommunityGameHallPage(*controller, false);
        page->setFollowsVisibility(true);
        return page;
    };
}

} // namespace kavo
