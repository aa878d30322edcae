// The visual theme picker and its tiles.
#include "appearance/views/verad_theme_picker.h"

#include "appearance/views/appearance_writes.h"
#include "appearance/views/verad_card_grid.h"
#include "appearance/views/verad_mode_cards.h"
#include "appearance/views/verad_preview_card.h"
#include "appearance/views/verad_section.h"
#include "appearance/views/verad_theme_preview.h"
#include "session/screen_context.h"
#include "settings/app_theme_text.h"
#include "settings/verad_settings_list.h"
#include "settings/verad_settings_texts.h"
#include "verad/kavo_feedback.h"
#include "verad/verad_buttons.h"
#include "verad/verad_scope.h"
#include "verad/verad_theme_scope.h"

#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace kavo {

namespace {

// The 14 px dot of a theme's accent fill.
class ThemeSwatch final : public QWidget {
public:
    ThemeSwatch(QRgb color, const QString& key) : color_(color)
    {
        setObjectName(key);
        setFixedSize(14, 14);
    }
    [[nodiscard]] QSize sizeHint() const override { return {14, 14}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(color_));
        painter.drawEllipse(QRectF(rect()));
    }

private:
    QRgb color_;
};

} // namespace

int veradThemeColumns(int width) { return std::clamp((width + 12) / 160, 2, 4); }

VeradPreviewCard* appThemePreviewTile(AppThemePreviewTileOptions options)
{
    const VeradTokens& tokens = veradTokensFor(options.theme, options.dark);
    const QString name = appVisualThemeName(options.theme);
    VeradPreviewCardOptions card;
    card.label = appThemeText(options.language, name);
    card.selected = options.selected;
    card.cardColor = tokens.accent;
    card.onTap = std::move(options.onTap);
    card.preview = new VeradThemePreview(tokens, name, options.incoming, options.outgoing, 96);
    card.leading = new ThemeSwatch(tokens.accentFill, QStringLiteral("theme-swatch-") + name);
    card.check = new VeradSelectionCheck(options.selected, 20);
    card.check->setColor(tokens.accentFill);
    card.key = QStringLiteral("app-theme-") + name;
    return new VeradPreviewCard(std::move(card));
}

VeradThemePicker::VeradThemePicker(const ScreenContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("appearance-theme-picker"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    context_.state.whenChanged(StateSlice::appearance | StateSlice::config, this, [this] { rebuild(); });
    veradWatchScopes(this, [this] { rebuild(); });
    rebuild();
}

void VeradThemePicker::rebuild()
{
    const AppState& state = context_.state;
    const bool dark = VeradThemeScope::tokensOf(this).isDark();
    const AppVisualTheme current = appVisualThemeFromName(state.appearance().visualThemeName);
    const QString shown = (dark ? QStringLiteral("dark/") : QStringLiteral("light/")) + appLanguageName(state.config().language());
    if (shown == shown_) {
        for (int i = 0; i < int(tiles_.size()); ++i) tiles_[std::size_t(i)]->setSelected(appVisualThemeAt(i) == current);
        return;
    }
    shown_ = shown;
    QLayout* column = layout();
    // The tap that changed the brightness may still be running in a card of the old list.
    while (QLayoutItem* item = column->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    tiles_.clear();
    std::vector<QWidget*> tiles;
    AppState* writable = &context_.state;
    for (int i = 0; i < kAppVisualThemeCount; ++i) {
        const AppVisualTheme theme = appVisualThemeAt(i);
        AppThemePreviewTileOptions options;
        options.theme = theme;
        options.selected = theme == current;
        options.language = state.config().language();
        options.dark = dark;
        options.incoming = veradSettingsText(state, QStringLiteral("previewIncoming"));
        options.outgoing = veradSettingsText(state, QStringLiteral("previewOutgoing"));
        options.onTap = [writable, theme] {
            if (appVisualThemeFromName(writable->appearance().visualThemeName) == theme) return;
            KavoFeedback::tap(writable->devices());
            appearanceSettingsOf(*writable).setAppVisualTheme(appVisualThemeName(theme));
        };
        tiles_.push_back(appThemePreviewTile(std::move(options)));
        tiles.push_back(tiles_.back());
    }
    grid_ = new VeradCardGrid(std::move(tiles), veradThemeColumns);
    auto* list = new VeradSettingsList(
        context_.clock,
        {new VeradSection(v69Text(state, QStringLiteral("appearanceMode")), new VeradModeCards(context_)),
         new VeradSection(appThemeText(state.config().language(), QStringLiteral("theme")), grid_)},
        nullptr, 16, 24);
    column->addWidget(list);
}

} // namespace kavo
