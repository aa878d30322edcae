#include "profile/region_catalog.h"

#include "base/errors.h"
#include "base/json.h"
#include "base/workers.h"

#include <QFile>
#include <QHash>

namespace kavo {

namespace {

struct CatalogState {
    QString root = QStringLiteral(":/assets/geography");
    SharedTask<RegionCountryList> countries;
    QHash<QString, SharedTask<RegionCityList>> cities;
};

CatalogState& catalog()
{
    // Process-wide: the catalogue read from constant assets, loaded once.
    static CatalogState state;
    return state;
}

QByteArray readAsset(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw StateError("Cannot read " + path.toStdString());
    return file.readAll();
}

QCoro::Task<RegionCountryList> loadCountries(QString root)
{
    co_return std::make_shared<const std::vector<RegionCountry>>(parseCountryList(readAsset(root + "/countries.json")));
}

QCoro::Task<RegionCityList> loadCities(QString root, QString code)
{
    QString text = QString::fromUtf8(readAsset(root + "/cities/" + code + ".tsv"));
    if (text.size() < RegionCatalog::workerParseFrom)
        co_return std::make_shared<const std::vector<RegionCity>>(parseCityList(text));
    auto parse = [text = std::move(text)] { return parseCityList(text); };
    QCoro::Task<std::vector<RegionCity>> parsing = runOnWorker(workerPool("kavo-city-list"), std::move(parse));
    std::vector<RegionCity> parsed = co_await std::move(parsing);
    co_return std::make_shared<const std::vector<RegionCity>>(std::move(parsed));
}

} // namespace

bool RegionCountry::matches(QStringView text) const
{
    const QString wanted = text.trimmed().toString().toLower();
    if (wanted == code.toLower() || wanted == name.toLower()) return true;
    for (const QString& entry : localized)
        if (wanted == entry.toLower()) return true;
    return false;
}

QString RegionCountry::displayName(AppLanguage language) const
{
    const QString entry = localized.value(languageIndex(language));
    return entry.isEmpty() ? name : entry;
}

std::vector<RegionCity> parseCityList(QStringView text)
{
    std::vector<RegionCity> cities;
    cities.reserve(std::size_t(text.count(u'\n')) + 1);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0) end = text.size();
        QStringView line = text.sliced(start, end - start);
        start = end + 1;
        // A file saved with Windows line ends: the carriage return is no part of the name.
        if (line.endsWith(u'\r')) line.chop(1);
        if (line.isEmpty()) continue;
        const qsizetype tab = line.indexOf(u'\t');
        // Lower-cased in place: the copy of the line is the search text's own buffer.
        QString search = line.toString().toLower();
        search.replace(u'\t', u'|');
        cities.emplace_back(RegionCity{(tab < 0 ? line : line.first(tab)).toString(), std::move(search)});
    }
    return cities;
}

std::vector<RegionCountry> parseCountryList(const QByteArray& bytes)
{
    const Json json = parseJson(bytes);
    if (!json.is_array()) throw FormatError("The country list is not an array");
    std::vector<RegionCountry> countries;
    countries.reserve(json.size());
    for (const Json& element : json) {
        const Json* code = element.is_object() ? jsonMember(element, "code") : nullptr;
        const Json* name = element.is_object() ? jsonMember(element, "name") : nullptr;
        const Json* localized = element.is_object() ? jsonMember(element, "localized") : nullptr;
        if (!code || !code->is_string() || !name || !name->is_string() || !localized || !localized->is_array())
            throw FormatError("Malformed country entry");
        RegionCountry country{*jsonString(*code), *jsonString(*name), {}};
        for (const Json& entry : *localized) country.localized.append(jsonString(entry).value_or(QString::fromStdString(entry.dump())));
        countries.push_back(std::move(country));
    }
    return countries;
}

SharedTask<RegionCountryList> RegionCatalog::countries()
{
    CatalogState& state = catalog();
    if (!state.countries.isValid()) state.countries = SharedTask<RegionCountryList>(loadCountries(state.root));
    return state.countries;
}

QCoro::Task<std::optional<RegionCountry>> RegionCatalog::countryFor(QString text)
{
    if (text.trimmed().isEmpty()) co_return std::nullopt;
    RegionCountryList list;
    try {
        const SharedTask<RegionCountryList> pending = countries();
        list = co_await pending.join();
    } catch (...) {
        co_return std::nullopt;
    }
    for (const RegionCountry& country : *list)
        if (country.matches(text)) co_return country;
    co_return std::nullopt;
}

SharedTask<RegionCityList> RegionCatalog::cities(const QString& code)
{
    CatalogState& state = catalog();
    auto found = state.cities.find(code);
    if (found == state.cities.end()) found = state.cities.insert(code, SharedTask<RegionCityList>(loadCities(state.root, code)));
    return *found;
}

void RegionCatalog::useAssetRoot(const QString& root)
{
    CatalogState& state = catalog();
    state.root = root;
    state.countries = {};
    state.cities.clear();
}

} // namespace kavo
