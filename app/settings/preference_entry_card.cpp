// The preference card as a settings row.
#include "settings/preference_entry_card.h"

#include "settings/verad_settings_icon.h"
#include "settings/verad_settings_row.h"
#include "verad/verad_glyphs.h"

namespace kavo {

VeradSettingsRow* PreferenceEntryCard::build() const
{
    VeradSettingsRowOptions options;
    options.leading = leading ? leading
                              : new VeradSettingsIcon(veradGlyphFor(icon),
                                                      destructive ? VeradSettingsTone::danger : VeradSettingsTone::accent, 36);
    options.title = title;
    options.detail = value;
    options.onTap = onTap;
    options.destructive = destructive;
    options.showChevron = true;
    // A leading view of the caller's (an avatar) may read out on its own.
    options.mergeSemantics = leading == nullptr;
    options.key = key;
    return new VeradSettingsRow(std::move(options));
}

} // namespace kavo
