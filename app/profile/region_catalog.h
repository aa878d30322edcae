// The countries and their cities that the personal details choose from, read from the geography assets
// (":/assets/geography/countries.json" and "cities/<code>.tsv"). Each program keeps one catalogue: each file
// is loaded at most once by it and the load is shared by every request; a failed load stays the answer.
#pragma once

#include "base/async.h"
#include "texts/app_language.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <optional>
#include <vector>

namespace kavo {

class AppState;
class WorkerPools;

struct RegionCountry {
    QString code;
    QString name;        // English
    QStringList localized; // one per interface language, in their order

    // The text trimmed and lower-cased equals the code, the name or one of the localized names, lower-cased.
    [[nodiscard]] bool matches(QStringView text) const;
    // The language's name; the English name when the list has none for it.
    [[nodiscard]] QString displayName(AppLanguage language) const;
};

struct RegionCity {
    QString name;
    QString search; // the whole line, tabs as "|", lower-cased

    friend bool operator==(const RegionCity&, const RegionCity&) = default;
};

using RegionCountryList = std::shared_ptr<const std::vector<RegionCountry>>;
using RegionCityList = std::shared_ptr<const std::vector<RegionCity>>;

// The lines of a city file: empty lines skipped, a trailing carriage return dropped; the name is the
// first tab-separated field.
[[nodiscard]] std::vector<RegionCity> parseCityList(QStringView text);
// The country file's array; FormatError for an element without a text code and name and an array of
// localized names.
[[nodiscard]] std::vector<RegionCountry> parseCountryList(const QByteArray& json);

class RegionCatalog final {
public:
    // City files of this many characters or more are parsed on the worker "kavo-city-list".
    static constexpr qsizetype workerParseFrom = 65536;

    // The files under the folder (the embedded assets unless told otherwise); long city files are parsed
    // on the program's pools.
    explicit RegionCatalog(std::shared_ptr<WorkerPools> workers, QString root = QStringLiteral(":/assets/geography"));
    RegionCatalog(const RegionCatalog&) = delete;
    RegionCatalog& operator=(const RegionCatalog&) = delete;

    // The program's catalogue, made with the embedded assets on first use.
    [[nodiscard]] static RegionCatalog& of(AppState& state);

    [[nodiscard]] SharedTask<RegionCountryList> countries();
    // The first country in list order that matches the text; none for a blank text, no match or a failed list.
    [[nodiscard]] QCoro::Task<std::optional<RegionCountry>> countryFor(const QString& text);
    [[nodiscard]] SharedTask<RegionCityList> cities(const QString& code);

    // Reads the files under another folder from now on and forgets every load (tests and tools).
    void useAssetRoot(const QString& root);

private:
    std::shared_ptr<WorkerPools> workers_;
    QString root_;
    SharedTask<RegionCountryList> countries_;
    QHash<QString, SharedTask<RegionCityList>> cities_;
};

} // namespace kavo
