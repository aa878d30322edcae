/*
 * Fills three slots of HomeViews with functions that build the feed, post and activity pages. Each
 * looks up the social controller when it is called, not at registration, and returns a named empty
 * widget when there is none.
 */
#include "social/circle_screens.h"

#include "home/home_ports.h"
#include "home/home_views.h"
#include "social/circle_detail_page.h"
#include "social/circle_feed_page.h"
#include "social/social_activity_page.h"

#include <QWidget>

namespace kavo {
namespace {

// Stands in for a page that has no controller, under a key that tells which page was asked for. It
// has no parent, so the caller must take ownership.
QWidget* nothing(const QString& key)
{
    auto* none = new QWidget;
    none->setObjectName(key);
    return none;
}

} // namespace

void registerCircleScreens(HomeViews& views)
{
    views.circleTab = [](const ScreenContext&, HomeSocialController* social) -> QWidget* {
        SocialController* controller = social ? social->socialController() : nullptr;
        if (!controller) return nothing(QStringLiteral("circle-tab"));
        auto* page = new CircleFeedPage(*controller, true);
        page->setFollowsVisibility(true);
        return page;
    };
    views.deepOpens.circleDetailPage = [](const ScreenContext&, HomeSocialController* social, const QString& postId,
                                          const QString& activityId) -> QWidget* {
        SocialController* controller = social ? social->socialController() : nullptr;
        if (!controller) return nothing(QStringLiteral("circle-detail"));
        std::optional<QString> activity;
        // An empty id means that no activity was named, so the page receives nullopt instead of an
        // empty text.
        if (!activityId.isEmpty()) activity = activityId;
        return new CircleDetailPage(*controller, postId, activity);
    };
    views.deepOpens.socialActivityPage = [](const ScreenContext&, HomeSocialController* social) -> QWidget* {
        SocialController* controller = social ? social->socialController() : nullptr;
        if (!controller) return nothing(QStringLiteral("social-activity"));
        return new SocialActivityPage(*controller);
    };
}

} // namespace kavo
