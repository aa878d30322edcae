// The preferences store: texts, flags, integers, numbers and text lists kept in one JSON file.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>

namespace kavo {

class StandardFolders;

// Each value keeps its type: a getter of another type reads it as absent, and an integer is never read
// as a double (nor a double as an integer). Every change is written to the file at once and atomically;
// when the write fails the change is not applied and StateError is thrown.
// A file that cannot be parsed is kept aside (renamed with ".corrupt-" and a time stamp) and the store
// starts empty. Use one object per file, on one thread: objects do not see each other's changes.
class Preferences final {
public:
    // The store in "preferences.json" in the folders' application-support folder.
    explicit Preferences(const StandardFolders& folders);
    // The store in the given file. Throws StateError when the file exists but cannot be read.
    explicit Preferences(QString filePath);
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    [[nodiscard]] std::optional<QString> getString(const QString& key) const;
    [[nodiscard]] std::optional<bool> getBool(const QString& key) const;
    [[nodiscard]] std::optional<std::int64_t> getInt(const QString& key) const;
    [[nodiscard]] std::optional<double> getDouble(const QString& key) const;
    [[nodiscard]] std::optional<QStringList> getStringList(const QString& key) const;

    void setString(const QString& key, const QString& value);
    void setBool(const QString& key, bool value);
    void setInt(const QString& key, std::int64_t value);
    // Throws ArgumentError for NaN and infinities, which the file cannot hold.
    void setDouble(const QString& key, double value);
    void setStringList(const QString& key, const QStringList& value);

    void remove(const QString& key);
    void clear();
    // True for every stored key, also one whose value none of the getters reads.
    [[nodiscard]] bool contains(const QString& key) const;
    // The stored keys in the order they were first written.
    [[nodiscard]] QStringList keys() const;

    [[nodiscard]] const QString& filePath() const;
    // Where an unreadable file found at opening was moved to.
    [[nodiscard]] std::optional<QString> corruptFileKeptAt() const;

private:
    struct Values;

    void load();
    void commit(Values next);

    const QString filePath_;
    std::unique_ptr<Values> values_;
    std::optional<QString> corruptFileKeptAt_;
    // Set when an unreadable file could not be moved aside: writing would destroy it.
    bool writesBlocked_ = false;
};

} // namespace kavo
