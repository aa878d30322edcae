// The visual theme picker: the display mode cards, then a grid of sixteen theme tiles, each a miniature of
// a conversation in that theme's tokens in the current brightness.
#pragma once

#include "texts/app_language.h"
#include "verad/verad_visual_theme.h"

#include "session/screen_context.h"

#include <QWidget>

#include <functional>
#include <vector>

namespace kavo {

class VeradCardGrid;
class VeradPreviewCard;

struct AppThemePreviewTileOptions {
    AppVisualTheme theme = AppVisualTheme::verad;
    bool selected = false;
    AppLanguage language = AppLanguage::en;
    bool dark = false;
    std::function<void()> onTap;
    QString incoming;
    QString outgoing;
};

// One theme's card (key "app-theme-" and the theme's name).
[[nodiscard]] VeradPreviewCard* appThemePreviewTile(AppThemePreviewTileOptions options);

// Columns of the theme grid: (width + 12) / 160, kept within 2 to 4.
[[nodiscard]] int veradThemeColumns(int width);

class VeradThemePicker final : public QWidget {
    Q_OBJECT
public:
    explicit VeradThemePicker(const ScreenContext& context, QWidget* parent = nullptr);

    [[nodiscard]] VeradCardGrid* themeGrid() const { return grid_; }

private:
    void rebuild();

    ScreenContext context_;
    VeradCardGrid* grid_ = nullptr;
    std::vector<VeradPreviewCard*> tiles_;
    QString shown_; // the brightness and language the tiles show
};

} // namespace kavo
