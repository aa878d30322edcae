// The fixture of the game shell's widget tests: a themed, shown window over the virtual clock (the one the
// widgets under test are given), with animations driven frame by frame and pixel probes.
#pragma once

#include "base/clock.h"
#include "tests/verad/verad_widget_fixture.h"
#include "verad/verad_app_theme.h"
#include "verad/verad_overlay_host.h"
#include "verad/verad_theme_scope.h"

#include <QTest>

#include <cmath>
#include <memory>

namespace kavo::test {

class GameShellTest : public VeradWidgetTest {
protected:
    explicit GameShellTest(std::chrono::microseconds frame = std::chrono::milliseconds(1)) : VeradWidgetTest(frame)
    {
        window.resize(420, 640);
        scope = new VeradThemeScope(&window, std::make_shared<VeradAppTheme>(
                                                 veradThemeData(VeradTokens::light(), KavoThemeAccents{})), clock);
        host = new VeradOverlayHost(&window);
        showExposed(window);
    }

    void useDark()
    {
        scope->setTheme(std::make_shared<VeradAppTheme>(veradThemeData(VeradTokens::dark(), KavoThemeAccents{})));
    }
    [[nodiscard]] const VeradTokens& tokens() const { return scope->theme().tokens; }

    // Channel by channel within the tolerance.
    static bool near(QColor shown, QRgb wanted, int tolerance = 3)
    {
        const QColor w = QColor::fromRgba(wanted);
        return std::abs(shown.red() - w.red()) <= tolerance && std::abs(shown.green() - w.green()) <= tolerance &&
               std::abs(shown.blue() - w.blue()) <= tolerance && std::abs(shown.alpha() - w.alpha()) <= tolerance;
    }

    QWidget window;
    VeradThemeScope* scope = nullptr;
    VeradOverlayHost* host = nullptr;
};

} // namespace kavo::test
