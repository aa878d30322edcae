// The DPI of a monitor, 96 being 100 %.
#pragma once

#include "runner/win32/windows_api.h"

namespace kavo::runner::win32 {

// 96 when Windows cannot tell.
[[nodiscard]] UINT MonitorDpi(HMONITOR monitor);
// The scale of that monitor: its DPI over 96.
[[nodiscard]] double MonitorScale(HMONITOR monitor);

} // namespace kavo::runner::win32
