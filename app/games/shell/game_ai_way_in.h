// The way into a board game's page against the computer after a set-up sheet: a choice made on the sheet is
// stored, and the page made from it is pushed on the game's route on the caller's navigator; a dismissed
// sheet, or a caller gone meanwhile, opens nothing. The game's own sheet (go's sizes, draughts' variants)
// and the template's both come this way.
#pragma once

#include "games/shell/game_ai_record.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <type_traits>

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

// A game's own set-up sheet: its stored choice, the sheet opened on it, and the storing of the choice made.
template <typename Choice>
struct GameAiSheet {
    Choice (*read)(const GameAiRecord::StoreOpener& store);
    QCoro::Task<std::optional<Choice>> (*show)(QWidget* context, Choice initial, GameAiRecord::StoreOpener store);
    void (*save)(const GameAiRecord::StoreOpener& store, const Choice& choice);
};

// The way in through the game's own sheet, opened on the stored choice.
template <typename Choice>
QCoro::Task<void> openGameAiSheet(QWidget* context, QString route, GameAiRecord::StoreOpener store, GameAiSheet<Choice> sheet,
                                  std::type_identity_t<std::function<QWidget*(const Choice&)>> make)
{
    auto shown = sheet.show(context, sheet.read(store), store);
    return openGameAiFromSheet<Choice>(
        context, std::move(route), std::move(shown), [store, save = sheet.save](const Choice& chosen) { save(store, chosen); },
        std::move(make));
}

} // namespace kavo
