// The game destinations: one hall page per home, and the room page of an invitation, over the home's
// social client.
#include "games/hall/game_hall_link.h"

#include "games/hall/community_game_hall_page.h"
#include "games/room_page/community_game_room_page.h"
#include "home/home_ports.h"
#include "home/home_views.h"

#include <QWidget>

namespace kavo {

void registerGameHallTab(HomeViews& views)
{
    // Builds a new page on each call and returns it without a parent, so the caller has to take
    // ownership.
    views.hallTab = [](const ScreenContext&, HomeSocialController* social) -> QWidget* {
        SocialController* controller = social ? social->socialController() : nullptr;
        if (!controller) {
            // The page takes its controller by reference and can't exist without one. With no
            // social client the caller still gets a widget, blank but under the hall's object
            // name, and not a null pointer.
            auto* none = new QWidget;
            none->setObjectName(QStringLiteral("hall-tab"));
            return none;
        }
        auto* page = new CommunityGameHallPage(*controller, false);
        page->setFollowsVisibility(true);
        return page;
    };
}

void registerGameRoomDeepOpen(HomeViews& views)
{
    views.deepOpens.communityGameRoomPage = [](const ScreenContext&, HomeSocialController* social,
                                               const QString& roomId) -> QWidget* {
        SocialController* controller = social ? social->socialController() : nullptr;
        // The same rule as for the hall: without a controller the room id goes unused and a blank
        // named widget is returned.
        if (!controller) {
            auto* none = new QWidget;
            none->setObjectName(QStringLiteral("game-room"));
            return none;
        }
        return new CommunityGameRoomPage(*controller, std::nullopt, roomId);
    };
}

} // namespace kavo
