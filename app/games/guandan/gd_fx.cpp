#include "games/guandan/gd_fx.h"

namespace kavo::guandan {

GdFxController::~GdFxController()
{
    // The shake goes first: the table listening to it must not hear a controller half taken down.
    delete shake_;
    shake_ = nullptr;
}

} // namespace kavo::guandan
