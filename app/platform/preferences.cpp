// Typed preference values in a JSON object file, written whole through QSaveFile on every change.
#include "platform/preferences.h"

#include "base/errors.h"
#include "base/json.h"
#include "platform/folders.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace kavo {

// Defined here so that the header needs no JSON library. It starts as an empty object rather than
// a JSON null.
struct Preferences::Values {
    Json object = Json::object();
};

namespace {

std::string utf8(const QString& text)
{
    return text.toStdString();
}

// Builds a name no file has yet beside the original. The UTC stamp goes down to milliseconds, and
// a clash appends "-1", then "-2", until the name is free.
QString keptAsidePath(const QString& filePath)
{
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmsszzz'Z'"));
    const QString base = filePath + QStringLiteral(".corrupt-") + stamp;
    QString candidate = base;
    for (int n = 1; QFile::exists(candidate); ++n) candidate = base + QLatin1Char('-') + QString::number(n);
    return candidate;
}

} // namespace

Preferences::Preferences(const StandardFolders& folders)
    : Preferences(QDir(folders.applicationSupport()).filePath(QStringLiteral("preferences.json")))
{
}

Preferences::Preferences(QString filePath) : filePath_(std::move(filePath)), values_(std::make_unique<Values>())
{
    load();
}

// Stands here because the unique_ptr can only destroy Values where that type is complete.
Preferences::~Preferences() = default;

// Runs once, from the constructor. It ends with the parsed values, with an empty store, or with a
// StateError that stops the construction.
void Preferences::load()
{
    QFile file(filePath_);
    // A missing file is the normal first start: the store is empty and the first change creates
    // the file.
    if (!file.exists()) return;
    if (!file.open(QIODevice::ReadOnly))
        throw StateError("Cannot read the preferences file " + utf8(filePath_) + ": " + utf8(file.errorString()));
    const QByteArray bytes = file.readAll();
    const bool readFailed = file.error() != QFileDevice::NoError;
    file.close();
    // A failed read must not reach the parser, where a half-read file would pass for a corrupt one
    // and be moved aside.
    if (readFailed)
        throw StateError("Cannot read the preferences file " + utf8(filePath_) + ": " + utf8(file.errorString()));

    std::optional<Json> parsed;
    try {
        parsed = parseJson(bytes);
    } catch (const FormatError&) {
    }
    // Valid JSON that is not an object, such as "[1]", is treated like text that does not parse,
    // because the getters and setters need keys.
    if (parsed && parsed->is_object()) {
        values_->object = std::move(*parsed);
        return;
    }

    // Keep the unreadable file for inspection; never delete what a user may want back.
    const QString aside = keptAsidePath(filePath_);
    // The copy is tried only when the rename fails. It leaves the original in place, but its bytes
    // are then kept elsewhere, so a later write may replace it.
    if (QFile::rename(filePath_, aside) || QFile::copy(filePath_, aside)) {
        corruptFileKeptAt_ = aside;
        qWarning("Preferences file %s could not be parsed; kept it as %s and started empty",
                 qUtf8Printable(filePath_), qUtf8Printable(aside));
    } else {
        writesBlocked_ = true;
        qWarning("Preferences file %s could not be parsed nor moved aside; changes will not be saved",
                 qUtf8Printable(filePath_));
    }
}

// The single way to change the store. It takes the complete next state, writes it, and adopts it
// only after the file is in place, so a throw at any step leaves memory and file as they were.
void Preferences::commit(Values next)
{
    if (writesBlocked_)
        throw StateError("The preferences file " + utf8(filePath_)
                         + " is unreadable and could not be moved aside, so it is not overwritten");
    // The replace handler puts a substitute character for invalid UTF-8; the default handler would
    // throw the library's own exception here instead of StateError.
    const std::string text = next.object.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    const QString folder = QFileInfo(filePath_).absolutePath();
    if (!QDir().mkpath(folder)) throw StateError("Cannot create the preferences folder " + utf8(folder));

    // The text goes to a temporary file that takes the real name at commit(). Leaving this
    // function without a commit discards it and keeps the old file.
    QSaveFile file(filePath_);
    if (!file.open(QIODevice::WriteOnly))
        throw StateError("Cannot write the preferences file " + utf8(filePath_) + ": " + utf8(file.errorString()));
    const auto size = static_cast<qint64>(text.size());
    // A short write skips commit(), so a truncated file never replaces the good one.
    if (file.write(text.data(), size) != size || !file.commit())
        throw StateError("Cannot write the preferences file " + utf8(filePath_) + ": " + utf8(file.errorString()));
    *values_ = std::move(next);
}

std::optional<QString> Preferences::getString(const QString& key) const
{
    const auto it = values_->object.find(utf8(key));
    if (it == values_->object.end() || !it->is_string()) return std::nullopt;
    return QString::fromStdString(it->get_ref<const std::string&>());
}

std::optional<bool> Preferences::getBool(const QString& key) const
{
    const auto it = values_->object.find(utf8(key));
    if (it == values_->object.end() || !it->is_boolean()) return std::nullopt;
    return it->get<bool>();
}

std::optional<std::int64_t> Preferences::getInt(const QString& key) const
{
    const auto it = values_->object.find(utf8(key));
    if (it == values_->object.end()) return std::nullopt;
    // Tested before is_number_integer(), which is also true for unsigned values and would skip the
    // range check: 9223372036854775808, one above the int64 maximum, reads as absent instead of
    // turning negative.
    if (it->is_number_unsigned()) {
        // The parser keeps non-negative integers unsigned; above the int64 range they are not ours.
        const auto value = it->get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(value);
    }
    // Takes negative numbers, and also values set since loading, which setInt stores as signed
    // even when they are positive.
    if (it->is_number_integer()) return it->get<std::int64_t>();
    return std::nullopt;
}

std::optional<double> Preferences::getDouble(const QString& key) const
{
    const auto it = values_->object.find(utf8(key));
    // A whole number still comes back as a double, since the JSON library writes 3.0 as "3.0" and
    // not as "3".
    if (it == values_->object.end() || !it->is_number_float()) return std::nullopt;
    return it->get<double>();
}

std::optional<QStringList> Preferences::getStringList(const QString& key) const
{
    const auto it = values_->object.find(utf8(key));
    if (it == values_->object.end() || !it->is_array()) return std::nullopt;
    QStringList list;
    list.reserve(static_cast<qsizetype>(it->size()));
    for (const auto& item : *it) {
        // One item of another type makes the entire list absent: ["a", 1] gives nothing, not a
        // list with "a" alone.
        if (!item.is_string()) return std::nullopt;
        list.append(QString::fromStdString(item.get_ref<const std::string&>()));
    }
    return list;
}

void Preferences::setString(const QString& key, const QString& value)
{
    // The setters change a copy and hand it to commit(), so a failed write cannot leave a
    // half-applied change in memory. An existing value is replaced whatever its type was.
    Values next = *values_;
    next.object[utf8(key)] = utf8(value);
    commit(std::move(next));
}

void Preferences::setBool(const QString& key, bool value)
{
    Values next = *values_;
    next.object[utf8(key)] = value;
    commit(std::move(next));
}

void Preferences::setInt(const QString& key, std::int64_t value)
{
    Values next = *values_;
    next.object[utf8(key)] = value;
    commit(std::move(next));
}

void Preferences::setDouble(const QString& key, double value)
{
    // The JSON library would write such a number as null, and the value would be gone at the next
    // load.
    if (!std::isfinite(value))
        throw ArgumentError("The preference " + utf8(key) + " cannot hold a number that is not finite");
    Values next = *values_;
    next.object[utf8(key)] = value;
    commit(std::move(next));
}

void Preferences::setStringList(const QString& key, const QStringList& value)
{
    // Made an array explicitly so that an empty list is stored as [] and reads back as an empty
    // list, not as absent.
    Json list = Json::array();
    for (const QString& item : value) list.push_back(utf8(item));
    Values next = *values_;
    next.object[utf8(key)] = std::move(list);
    commit(std::move(next));
}

void Preferences::remove(const QString& key)
{
    // Removing an absent key writes nothing, so it succeeds even while writes are blocked.
    if (!contains(key)) return;
    Values next = *values_;
    next.object.erase(utf8(key));
    commit(std::move(next));
}

void Preferences::clear()
{
    // The file stays and holds an empty object. Like the other changes, this throws while writes
    // are blocked.
    commit(Values{});
}

bool Preferences::contains(const QString& key) const
{
    return values_->object.contains(utf8(key));
}

QStringList Preferences::keys() const
{
    QStringList result;
    result.reserve(static_cast<qsizetype>(values_->object.size()));
    for (const auto& item : values_->object.items()) result.append(QString::fromStdString(item.key()));
    return result;
}

const QString& Preferences::filePath() const
{
    return filePath_;
}

std::optional<QString> Preferences::corruptFileKeptAt() const
{
    return corruptFileKeptAt_;
}

} // namespace kavo
