// The display mode cards and their page.
#include "appearance/views/verad_mode_cards.h"

#include "appearance/views/appearance_writes.h"
#include "appearance/views/verad_card_grid.h"
#include "appearance/views/verad_preview_card.h"
#include "appearance/views/verad_theme_preview.h"
#include "session/screen_context.h"
#include "settings/verad_settings_list.h"
#include "settings/verad_settings_texts.h"
#include "verad/kavo_feedback.h"
#include "verad/verad_buttons.h"
#include "verad/verad_child_of_type.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_scope.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_visual_theme.h"

#include <QVBoxLayout>

#include <algorithm>

namespace kavo {

namespace {

// Offers the system, light and dark modes as cards, each with a miniature of its look. A tap
// writes the mode to the appearance settings, and the state's change notice runs refresh(), which
// moves the selection. The same refresh() recolours the cards when the theme or scope changes, so
// the widgets are built only once.
constexpr int kGridSpacing = 12;
// refresh() pairs cards_[i] with kModes[i], so the cards must be created in this order.
constexpr AppearanceMode kModes[] = {AppearanceMode::system, AppearanceMode::light, AppearanceMode::dark};

VeradGlyph glyphOf(AppearanceMode mode)
{
    switch (mode) {
    case AppearanceMode::light: return VeradGlyph::sun;
    case AppearanceMode::dark: return VeradGlyph::moon;
    case AppearanceMode::system: break;
    }
    // Serves the system mode and also any value the switch does not know.
    return VeradGlyph::device;
}

QRgb accentOf(const AppState& state) { return appThemeAccent(appVisualThemeFromName(state.appearance().visualThemeName)); }

} // namespace

VeradModeCards::VeradModeCards(const ScreenContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("appearance-mode-cards"));
    const QRgb accent = accentOf(context_.state);
    const VeradTokens& light = VeradTokens::of(VeradBrightness::light, accent);
    const VeradTokens& dark = VeradTokens::of(VeradBrightness::dark, accent);
    std::vector<QWidget*> cells;
    for (const AppearanceMode mode : kModes) {
        const QString name = appearanceModeName(mode);
        auto* preview = new VeradThemePreview(mode == AppearanceMode::dark ? dark : light, QStringLiteral("mode-") + name,
                                              std::nullopt, std::nullopt, 84);
        // The system mode can turn out either way, so its miniature gets the light tokens and the
        // dark ones as a second set.
        if (mode == AppearanceMode::system) preview->setDiagonalTokens(&dark);
        VeradPreviewCardOptions options;
        options.label = v69Text(context_.state, name);
        options.selected = context_.state.appearance().appearanceMode == mode;
        options.preview = preview;
        options.leading = new VeradGlyphIcon(glyphOf(mode), 16, VeradThemeScope::tokensOf(this).inkSecondary);
        options.check = new VeradSelectionCheck(options.selected, 18);
        options.key = QStringLiteral("appearance-") + name;
        // The callback holds the state and not this widget, so it needs nothing from the
        // VeradModeCards object when it runs.
        AppState* state = &context_.state;
        options.onTap = [state, mode] {
            // Compares with the mode at the time of the tap; choosing the current one gives no
            // feedback and writes nothing.
            if (state->appearance().appearanceMode == mode) return;
            KavoFeedback::tap(state->devices());
            appearanceSettingsOf(*state).setAppearanceMode(mode);
        };
        auto* card = new VeradPreviewCard(std::move(options));
        cards_.push_back(card);
        cells.push_back(card);
    }
    // One row from 300 pixels, when every label still holds its words there; else one card per row.
    grid_ = new VeradCardGrid(std::move(cells), [this](int width) {
        // The widest label decides for all cards. At 300 px each of three cards gets (300 - 24) /
        // 3 = 92 px, so a label that needs 100 keeps one card per row until the width reaches 324.
        int needed = 0;
        for (const VeradPreviewCard* card : cards_) needed = std::max(needed, card->widthToFitLabel());
        return width >= 300 && (width - 2 * kGridSpacing) / 3 >= needed ? 3 : 1;
    }, kGridSpacing);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(grid_);
    context_.state.whenChanged(StateSlice::appearance | StateSlice::config, this, [this] { refresh(); });
    veradWatchScopes(this, [this] { refresh(); });
    // Sets the card and check colours, which the loop above leaves out.
    refresh();
}

void VeradModeCards::refresh()
{
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
    // The accent follows the chosen theme, so both token sets are looked up again on each refresh.
    const QRgb accent = accentOf(context_.state);
    const VeradTokens& light = VeradTokens::of(VeradBrightness::light, accent);
    const VeradTokens& dark = VeradTokens::of(VeradBrightness::dark, accent);
    for (std::size_t i = 0; i < cards_.size(); ++i) {
        VeradPreviewCard* card = cards_[i];
        card->setSelected(context_.state.appearance().appearanceMode == kModes[i]);
        card->setCardColor(tokens.accent);
        // The check, glyph and miniature were handed over in the card's options, so they are found
        // again by type; a part that is not found is skipped.
        if (auto* check = childOfType<VeradSelectionCheck>(card)) check->setColor(tokens.accentFill);
        if (auto* glyph = childOfType<VeradGlyphIcon>(card)) glyph->setColor(tokens.inkSecondary);
        if (auto* preview = childOfType<VeradThemePreview>(card)) {
            preview->setTokens(kModes[i] == AppearanceMode::dark ? dark : light);
            // The second set has to be renewed along with the first, or half of the system
            // miniature would keep the old accent.
            if (kModes[i] == AppearanceMode::system) preview->setDiagonalTokens(&dark);
        }
    }
}

// Wraps the cards in a settings list and returns it without a parent, so the caller has to place
// it.
QWidget* veradModePicker(const ScreenContext& context)
{
    auto* list = new VeradSettingsList(context.clock, {new VeradModeCards(context)}, nullptr, 16, 20);
    list->setObjectName(QStringLiteral("appearance-mode-picker"));
    return list;
}

} // namespace kavo
