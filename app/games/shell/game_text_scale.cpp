// The clamp follows the text scale above it and reapplies it whenever a scope there changes.
#include "games/shell/game_text_scale.h"

#include "verad/verad_scope.h"
#include "verad/verad_view_scope.h"

#include <QVBoxLayout>

#include <algorithm>

namespace kavo {

GameTextScale::GameTextScale(QWidget* child, QWidget* parent) : QWidget(parent), child_(child), scope_(new VeradViewScope(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(child_);
    setFocusProxy(child_);
    follow();
    veradWatchScopes(this, [this] { follow(); });
}

void GameTextScale::follow()
{
    // The scope above this widget: its own scope would only give back the clamped value.
    const double outer = parentWidget() != nullptr ? VeradViewScope::textScaleOf(parentWidget()) : 1.0;
    scope_->setTextScale(std::min(outer, kMaxTextScale));
}

GameTextScale* gameTextScale(QWidget* child) { return new GameTextScale(child); }

} // namespace kavo
