// The way into a board game's page against the computer after a set-up sheet: a choice made on the sheet is
// stored, and the page made from it is pushed on the game's route on the caller's navigator; a dismissed
// sheet, or a caller gone meanwhile, opens nothing. The game's own sheet (go's sizes, draughts' variants)
// and the template's both come this way.
#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace kavo {

// Pushes the page make() returns on the route of the caller's navigator and waits until it is popped;
// make() is not called without a navigator.
QCoro::Task<void> pushGameAiPage(QPointer<QWidget> caller, QString route, std::function<QWidget*()> make);

template <typename Choice>
QCoro::Task<void> openGameAiFromSheet(QWidget* context, QString route, QCoro::Task<std::optional<Choice>> sheet,
                                      std::function<void(const Choice&)> store, std::function<QWidget*(const Choice&)> make)
{
    const QPointer<QWidget> caller(context);
    const std::optional<Choice> chosen = co_await std::move(sheet);
    if (!chosen || !caller) co_return;
    store(*chosen);
    co_await pushGameAiPage(caller, std::move(route), [&] { return make(*chosen); });
}

} // namespace kavo
