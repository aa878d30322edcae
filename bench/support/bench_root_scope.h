// The theme scope a benchmark's window stands under as the program's root: it holds the painted-art
// caches the window's painters keep their bitmaps in.
#pragma once

#include "base/clock.h"
#include "verad/verad_app_theme.h"
#include "verad/verad_theme_scope.h"

#include <memory>

namespace kavo::bench {

inline VeradThemeScope* benchRootScope(QWidget& window, Clock& clock)
{
    return new VeradThemeScope(
        &window, std::make_shared<const VeradAppTheme>(veradThemeData(VeradTokens::light(), KavoThemeAccents{})), clock);
}

} // namespace kavo::bench
