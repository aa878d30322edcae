// A game's board switches kept in the preferences: a table of (key, default) booleans read once, set by
// the settings sheet and the first-play tip. A change notifier: the boards and the sheet redraw on it.
#pragma once

#include "games/shell/game_ai_record.h"

#include <QObject>
#include <QString>

#include <vector>

namespace kavo {

struct GameSwitch {
    QString key;
    bool fallback = false;
};

class GameSwitchSettings : public QObject {
    Q_OBJECT
public:
    GameSwitchSettings(GameAiRecord::StoreOpener store, std::vector<GameSwitch> table, QObject* parent = nullptr);

    // Reads the switches in table order the first time only; a failing store keeps what was read before
    // it failed (the defaults otherwise). Notifies after every call that read.
    void load();
    [[nodiscard]] bool loaded() const { return loaded_; }
    [[nodiscard]] bool value(std::size_t index) const { return values_.at(index); }
    // Notifies first, then writes; a failed write is ignored.
    void set(std::size_t index, bool value);

signals:
    void changed();

private:
    GameAiRecord::StoreOpener store_;
    std::vector<GameSwitch> table_;
    std::vector<bool> values_;
    bool loaded_ = false;
};

} // namespace kavo
