// The text tables of the games: a key to a fixed list of texts, one per language in the column order of
// the table, read once from a data file under assets/texts; and the one-pass filling of placeholders.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace kavo {

class GameTextTable final {
public:
    // The table in ":/texts/<file>": a JSON object of key → list of texts, or, with member given, the
    // table under that member of the file's object (the halves of a split table share one file).
    // A missing or malformed data file is a packaging fault and aborts loudly.
    [[nodiscard]] static GameTextTable fromAsset(const QString& file, const char* member = nullptr);

    GameTextTable() = default;

    // The text of the key in that column; none when the key or the column is missing.
    [[nodiscard]] std::optional<QString> text(const QString& key, int column) const;
    [[nodiscard]] bool contains(const QString& key) const { return rows_.contains(key); }
    // Every key in file order, with its texts.
    [[nodiscard]] const QStringList& keys() const { return keys_; }
    [[nodiscard]] QStringList row(const QString& key) const { return rows_.value(key); }

private:
    QStringList keys_;
    QHash<QString, QStringList> rows_;
};

// One placeholder value: the name inside the braces and its text (integers in decimal).
struct GameTextArg {
    GameTextArg(QString name, QString value) : name(std::move(name)), value(std::move(value)) {}
    GameTextArg(QString name, std::int64_t value) : name(std::move(name)), value(QString::number(value)) {}
    GameTextArg(QString name, int value) : GameTextArg(std::move(name), std::int64_t(value)) {}

    QString name;
    QString value;
};
using GameTextArgs = std::vector<GameTextArg>;

// Replaces every "{name}" that an argument names with its value, in one pass over the text: a value is
// never scanned again, so a name holding "{last}" stays as it is. Where two arguments share a name, the
// first wins; a placeholder no argument names stays in the text.
[[nodiscard]] QString fillGameText(const QString& text, const GameTextArgs& args);

} // namespace kavo
