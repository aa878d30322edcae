// The two riichi table preferences: discard with one tap ("games.riichi.tap_once") and show the tenpai
// hints ("games.riichi.hints"), both on when absent. A change is told to the listeners before it is
// written; a store that cannot be opened or written keeps the values in memory.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace kavo {
class Preferences;
}

namespace kavo::riichi {

inline const QString kRiichiTapOnceKey = QStringLiteral("games.riichi.tap_once");
inline const QString kRiichiHintsKey = QStringLiteral("games.riichi.hints");

class RiichiPrefs final : public QObject {
    Q_OBJECT
public:
    // Opens the store; may throw, which leaves the defaults. Empty: no store.
    using StoreOpener = std::function<Preferences&()>;

    explicit RiichiPrefs(StoreOpener store = {}, QObject* parent = nullptr);

    // Reads both values once; a failing store leaves them as they are.
    void load();
    void setTapOnce(bool on);
    void setHints(bool on);
    [[nodiscard]] bool tapOnce() const { return tapOnce_; }
    [[nodiscard]] bool hints() const { return hints_; }

signals:
    void changed();

private:
    void write(const QString& key, bool on);

    StoreOpener store_;
    bool tapOnce_ = true;
    bool hints_ = true;
};

} // namespace kavo::riichi
