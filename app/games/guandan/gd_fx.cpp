#include "games/guandan/gd_fx.h"

namespace kavo::guandan {

GdFxController::~GdFxController()
{
    // The shake goes first: the table listening to it must not hear a controller half taken down.
    delete shake_;
    shake_ = nullptr;
}

void GdFxController::fire(GdFx kind, const QString& label, int suit)
{
    ++serial_;
    items_.push_back(GdFxItem{kind, label, serial_, suit, std::nullopt, 0});
    emit changed();
}

} // namespace kavo::guandan
