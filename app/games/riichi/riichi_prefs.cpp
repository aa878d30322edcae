// The riichi table preferences over the preferences store.
#include "games/riichi/riichi_prefs.h"

#include "platform/preferences.h"

#include <QDebug>

#include <exception>

namespace kavo::riichi {

RiichiPrefs::RiichiPrefs(StoreOpener store, QObject* parent) : QObject(parent), store_(std::move(store)) {}

void RiichiPrefs::load()
{
    if (!store_) return;
    try {
        Preferences& store = store_();
        tapOnce_ = store.getBool(kRiichiTapOnceKey).value_or(true);
        hints_ = store.getBool(kRiichiHintsKey).value_or(true);
    } catch (const std::exception& error) {
        qWarning().noquote() << "riichi: the table preferences cannot be read:" << error.what();
        return;
    }
    emit changed();
}

void RiichiPrefs::setTapOnce(bool on)
{
    tapOnce_ = on;
    emit changed();
    write(kRiichiTapOnceKey, on);
}

void RiichiPrefs::setHints(bool on)
{
    hints_ = on;
    emit changed();
    write(kRiichiHintsKey, on);
}

void RiichiPrefs::write(const QString& key, bool on)
{
    if (!store_) return;
    try {
        store_().setBool(key, on);
    } catch (const std::exception& error) {
        // The value holds for this run.
        qWarning().noquote() << "riichi: a table preference cannot be stored:" << error.what();
    }
}

} // namespace kavo::riichi
