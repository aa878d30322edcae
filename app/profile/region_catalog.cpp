/*
 * Loads the country list and the city lists from asset files and shares each load among its
 * callers. The catalogue keeps one shared task for the countries and one per country code, started
 * by the first request and handed out again to later ones. The loading coroutines take their own
 * copies of what they need, so they do not depend on the catalogue once started. Searching for a
 * country joins the same shared load and turns a failure into no result.
 */
#include "profile/region_catalog.h"

#include "base/errors.h"
#include "base/json.h"
#include "base/workers.h"
#include "session/app_state.h"
#include "session/state_tables.h"

#include <QFile>
#include <QHash>

namespace kavo {

namespace {

// Called inside the loading coroutines, so its StateError does not reach whoever starts the load;
// it becomes the failure of the task and appears when that is joined.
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

// A QCoro task starts running at the call, so the file is read on the calling thread and only the
// parsing of a long text moves to a worker. The shared pointer in the coroutine's frame keeps the
// pools alive until the parse is done.
QCoro::Task<RegionCityList> loadCities(std::shared_ptr<WorkerPools> workers, QString root, QString code)
{
    QString text = QString::fromUtf8(readAsset(root + "/cities/" + code + ".tsv"));
    if (text.size() < RegionCatalog::workerParseFrom)
        co_return std::make_shared<const std::vector<RegionCity>>(parseCityList(text));
    // The text moves into the closure because the parser takes only a view; the closure must own
    // the characters while the worker reads them.
    auto parse = [text = std::move(text)] { return parseCityList(text); };
    QCoro::Task<std::vector<RegionCity>> parsing = runOnWorker(workers->pool("kavo-city-list"), std::move(parse));
    std::vector<RegionCity> parsed = co_await std::move(parsing);
    co_return std::make_shared<const std::vector<RegionCity>>(std::move(parsed));
}

// None asked: no country (a blank text).
QCoro::Task<std::optional<RegionCountry>> findCountry(std::optional<SharedTask<RegionCountryList>> pending, QString text)
{
    // A search without a list to wait for ends here, before any load is touched.
    if (!pending) co_return std::nullopt;
    RegionCountryList list;
    try {
        list = co_await pending->join();
    } catch (...) {
        // Any failure of the list, be it reading or parsing, counts as no match.
        co_return std::nullopt;
    }
    for (const RegionCountry& country : *list)
        if (country.matches(text)) co_return country;
    co_return std::nullopt;
}

} // namespace

bool RegionCountry::matches(QStringView text) const
{
    // The input is trimmed but the stored names are not, so a listed name with outer spaces would
    // never match. " fr " becomes "fr" and matches the code "FR".
    const QString wanted = text.trimmed().toString().toLower();
    if (wanted == code.toLower() || wanted == name.toLower()) return true;
    for (const QString& entry : localized)
        if (wanted == entry.toLower()) return true;
    return false;
}

QString RegionCountry::displayName(AppLanguage language) const
{
    // value() gives an empty text for an index past the end, so a list shorter than the languages
    // falls back to the English name like an empty entry does.
    const QString entry = localized.value(languageIndex(language));
    return entry.isEmpty() ? name : entry;
}

std::vector<RegionCity> parseCityList(QStringView text)
{
    std::vector<RegionCity> cities;
    // One more than the line breaks is the most lines there can be, so the vector never grows
    // while filling: "a\nb" has one break and reserves two.
    cities.reserve(std::size_t(text.count(u'\n')) + 1);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        // The last line may lack a line break; it then ends with the text, and start moves past
        // the size and stops the loop.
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
        // Both texts are copies, so the cities stay valid after the parsed text is gone. The line
        // "Lyon\tRhône" gives the name "Lyon" and the search text "lyon|rhône".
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
        // One malformed element rejects the whole list; entries already parsed are dropped with
        // it.
        if (!code || !code->is_string() || !name || !name->is_string() || !localized || !localized->is_array())
            throw FormatError("Malformed country entry");
        RegionCountry country{*jsonString(*code), *jsonString(*name), {}};
        // An entry that yields no text is kept as its JSON form instead of being skipped, since
        // the position in the list selects the language and a gap would shift the later names.
        for (const Json& entry : *localized) country.localized.append(jsonString(entry).value_or(QString::fromStdString(entry.dump())));
        countries.push_back(std::move(country));
    }
    return countries;
}

RegionCatalog::RegionCatalog(std::shared_ptr<WorkerPools> workers, QString root)
    : workers_(std::move(workers)), root_(std::move(root))
{
}

RegionCatalog& RegionCatalog::of(AppState& state)
{
    std::shared_ptr<RegionCatalog>& held = state.tables().regionCatalog;
    if (!held) held = std::make_shared<RegionCatalog>(state.services().workers);
    return *held;
}

SharedTask<RegionCountryList> RegionCatalog::countries()
{
    // A task that is not valid means the list was never asked for; a failed one is still valid and
    // is not started again.
    if (!countries_.isValid()) countries_ = SharedTask<RegionCountryList>(loadCountries(root_));
    return countries_;
}

QCoro::Task<std::optional<RegionCountry>> RegionCatalog::countryFor(const QString& text)
{
    // The list is asked for now: the search that follows does not need the catalogue to stay.
    std::optional<SharedTask<RegionCountryList>> pending;
    if (!text.trimmed().isEmpty()) pending = countries();
    // This is no coroutine: the text is copied into findCountry's parameter, so the caller's
    // reference need not last until the task ends.
    return findCountry(std::move(pending), text);
}

SharedTask<RegionCityList> RegionCatalog::cities(const QString& code)
{
    auto found = cities_.find(code);
    if (found == cities_.end()) found = cities_.insert(code, SharedTask<RegionCityList>(loadCities(workers_, root_, code)));
    return *found;
}

void RegionCatalog::useAssetRoot(const QString& root)
{
    // Loads already running keep the root they were started with, and holders of their tasks still
    // get those results; only new requests read the new folder.
    root_ = root;
    countries_ = {};
    cities_.clear();
}

} // namespace kavo
