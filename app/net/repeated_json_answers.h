// A small memory of the last large answers of a few server reads, so an unchanged answer is not parsed again.
#pragma once

#include "base/json_fwd.h"
#include "base/life_guard.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace kavo {

class RepeatedJsonAnswers final {
public:
    static constexpr std::size_t maxEntries = 8;

    struct Entry {
        std::optional<QByteArray> contentType;
        QByteArray digest; // SHA-256 of the body
        qsizetype length = 0;
        std::shared_ptr<const Json> value; // a private copy; callers only ever get copies
    };

    [[nodiscard]] std::size_t length() const { return entries_.size(); }
    // Raised by clear(); a decode guards its wait with it.
    [[nodiscard]] const Generation& generation() const { return generation_; }
    // Forgets everything; a decode that started before finishes but is not remembered.
    void clear();

    [[nodiscard]] const Entry* find(const QString& key) const;
    void forget(const QString& key);
    // Stores the entry as the newest, dropping the oldest beyond maxEntries.
    void remember(const QString& key, Entry entry);

private:
    std::vector<std::pair<QString, Entry>> entries_; // oldest first
    Generation generation_;
};

} // namespace kavo
