// The appearance section of the settings screen: the preview of the current look over the cards that
// open the theme, display mode, interface font and sounds pages.
#pragma once

#include "session/screen_context.h"
#include "settings/preference_detail_screen.h"

#include <QWidget>

namespace kavo {

class VeradSettingsRow;

class V2Appearance final : public QWidget {
    Q_OBJECT
public:
    explicit V2Appearance(const ScreenContext& context, QWidget* parent = nullptr);

    // Pushes the detail page (the whole program's, with tabs) and ends when it is popped.
    QCoro::Task<void> open(PreferenceDetail detail);
    // Pushes the sounds page and ends when it is popped.
    QCoro::Task<void> openSounds();

private:
    void refresh();

    ScreenContext context_;
    VeradSettingsRow* theme_;
    VeradSettingsRow* mode_;
    VeradSettingsRow* interfaceFont_;
    VeradSettingsRow* sounds_;
};

} // namespace kavo
