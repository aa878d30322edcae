// The live preview at the top of the appearance settings: a miniature in the current tokens above a row
// with the accent dot, the current theme's name and the current mode's label.
#pragma once

#include "session/screen_context.h"

#include <QWidget>

namespace kavo {

class VeradThemePreview;

class VeradAppearancePreview final : public QWidget {
    Q_OBJECT
public:
    explicit VeradAppearancePreview(const ScreenContext& context, QWidget* parent = nullptr);

    [[nodiscard]] VeradThemePreview* preview() const { return preview_; }
    // The theme's name, " · ", the mode's label.
    [[nodiscard]] QString caption() const;

private:
    class Caption;

    void refresh();

    ScreenContext context_;
    VeradThemePreview* preview_;
    Caption* caption_;
};

} // namespace kavo
