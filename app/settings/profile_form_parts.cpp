/*
 * Builds the confirm button and the error line that the profile editors place in their own
 * layouts, and switches that line on and off by its text.
 */
#include "settings/profile_form_parts.h"

#include "session/app_state.h"
#include "settings/verad_settings_paragraph.h"
#include "settings/verad_settings_styles.h"
#include "texts/local_text.h"
#include "verad/primary_action.h"
#include "verad/verad_theme_scope.h"

namespace kavo {

PrimaryAction* profileConfirmButton(const AppState& state, const QString& key)
{
    auto* button = new PrimaryAction(GemIconData::fromGlyph(VeradGlyph::check), state.t().call(QStringLiteral("confirm")));
    button->setObjectName(key);
    return button;
}

VeradSettingsParagraph* profileErrorLine(const QString& key)
{
    // The colour comes from a function of the context object, so it is looked up in the theme
    // tokens there instead of being fixed here.
    auto* line = new VeradSettingsParagraph(QString(), 0, [](const QObject* context) {
        return veradSettingsDetailStyle(context, VeradThemeScope::tokensOf(context).danger);
    });
    line->setObjectName(key);
    line->hide();
    return line;
}

void showProfileError(VeradSettingsParagraph* line, const QString& text)
{
    line->setText(text);
    line->setVisible(!text.isEmpty());
}

} // namespace kavo
