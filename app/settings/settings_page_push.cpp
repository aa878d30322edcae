// The navigator settings pages push on.
#include "settings/settings_page_push.h"

#include "verad/verad_navigator.h"

namespace kavo {

// Finds the navigator a page should open on and rebuilds the context around it, so that further
// pages follow there. A null widget, or one outside any navigator, falls back to the context's.
VeradNavigator& settingsNavigatorOf(QWidget* from, const ScreenContext& context)
{
    VeradNavigator* navigator = from ? VeradNavigator::of(from) : nullptr;
    return navigator ? *navigator : context.navigator;
}

ScreenContext settingsContextOn(VeradNavigator& navigator, const ScreenContext& context)
{
    return ScreenContext{context.state, context.clock, navigator, context.retrySessionRestore};
}

} // namespace kavo
