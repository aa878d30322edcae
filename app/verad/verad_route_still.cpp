#include "verad/verad_route_still.h"

#include "verad/verad_navigator.h"

#include <QPointer>

#include <memory>

namespace kavo {
namespace {

// The innermost navigator above the context that is moving pages, or nullptr.
VeradNavigator* movingNavigator(const QWidget* context)
{
    for (VeradNavigator* navigator = VeradNavigator::of(context); navigator != nullptr;
         navigator = VeradNavigator::of(navigator->parentWidget())) {
        if (navigator->isTransitioning())
            return navigator;
    }
    return nullptr;
}

// The route page of the context in its navigator: the ancestor whose parent is the navigator.
const QWidget* routePage(const QWidget* context, const VeradNavigator* navigator)
{
    const QWidget* level = context;
    while (level != nullptr && level->parentWidget() != navigator)
        level = level->parentWidget();
    return level;
}

} // namespace

void whenRouteStill(QWidget* context, std::function<void()> callback)
{
    VeradNavigator* navigator = movingNavigator(context);
    if (navigator == nullptr) {
        callback();
        return;
    }
    QPointer<QWidget> watched(context);
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(navigator, &VeradNavigator::transitionFinished, context,
                                   [watched, connection, callback = std::move(callback)]() mutable {
                                       QObject::disconnect(*connection);
                                       if (watched)
                                           whenRouteStill(watched, std::move(callback));
                                   });
}

bool veradRouteIsCurrent(const QWidget* context)
{
    const VeradNavigator* navigator = VeradNavigator::of(context);
    if (navigator == nullptr || navigator == context)
        return true;
    const QWidget* page = routePage(context, navigator);
    return page == nullptr || page == navigator->currentPage();
}

bool veradRouteIsCovered(const QWidget* context) { return !veradRouteIsCurrent(context); }

} // namespace kavo
