// The way in after a set-up sheet.
#include "games/shell/game_ai_way_in.h"

#include "games/shell/game_text_scale.h"
#include "verad/verad_navigator.h"

namespace kavo {

QCoro::Task<void> pushGameAiPage(QPointer<QWidget> caller, QString route, std::function<QWidget*()> make)
{
    VeradNavigator* navigator = VeradNavigator::of(caller);
    if (navigator == nullptr) co_return;
    auto pushed = navigator->pushPage(gameTextScale(make()), route);
    (void)co_await std::move(pushed);
}

} // namespace kavo
