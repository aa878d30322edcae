// The solo progress of this run: read once from the preferences, shared by the map and the level pages,
// written back after every change without being awaited.
#pragma once

#include "games/match3/match3_progress.h"

#include <QObject>

#include <functional>

namespace kavo {
class Preferences;
}

namespace kavo::match3 {

class Match3ProgressBook final : public QObject {
    Q_OBJECT
public:
    // The store may throw when the installation has none; reading and writing then keep the defaults silently.
    using Store = std::function<Preferences&()>;
    explicit Match3ProgressBook(Store store, QObject* parent = nullptr);

    // Reads the stored progress the first time; every later call keeps what was read. Notifies in every case.
    void load();
    [[nodiscard]] bool loaded() const { return loaded_; }

    // A finished try; true when it set a new best score. Saves and notifies also for a lost try.
    bool record(std::int64_t level, std::int64_t score, std::int64_t stars, bool won);
    // Saves and notifies only the first time.
    void finishTutorial();

    [[nodiscard]] const Match3Progress& state() const { return progress_; }

signals:
    void changed();

private:
    void save();

    Store store_;
    Match3Progress progress_;
    bool loaded_ = false;
};

} // namespace kavo::match3
