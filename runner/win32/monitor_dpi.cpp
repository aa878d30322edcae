// The DPI of a monitor, 96 being 100 %.
#include "runner/win32/monitor_dpi.h"

#include <shellscalingapi.h>

namespace kavo::runner::win32 {

UINT MonitorDpi(HMONITOR monitor)
{
    UINT dpiX = 0;
    UINT dpiY = 0;
    // A null monitor is caught before the call, and a DPI of zero counts as a failure too.
    if (!monitor || FAILED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY)) || dpiX == 0) return 96;
    return dpiX;
}

// Dividing by 96.0 keeps the fraction: 120 DPI gives 1.25, not 1.
double MonitorScale(HMONITOR monitor) { return MonitorDpi(monitor) / 96.0; }

} // namespace kavo::runner::win32
