// Both pages are built from their route's arguments.
#include "profile/profile_routes.h"

#include "profile/avatar_preview_page.h"
#include "profile/profile_crop_page.h"
#include "session/screen_context.h"
#include "verad/verad_navigator.h"

namespace kavo::profile {

void registerRoutes(VeradNavigator& navigator, const ScreenContext& context)
{
    // The builders run after this function has returned, when a route is opened, so each captures
    // its own copy of the context rather than the reference. The page is created without a parent
    // and handed to the builder's caller.
    navigator.define(profileCropRoute(), [context](const QVariant& arguments) -> QWidget* {
        return new ProfileCropPage(ProfileCropRequest::fromVariant(arguments), context.clock, context.state.folders(),
                                   context.state.workers());
    });
    navigator.define(avatarPreviewRoute(), [context](const QVariant& arguments) -> QWidget* {
        return avatarPreviewPageFor(context, arguments);
    });
}

} // namespace kavo::profile
