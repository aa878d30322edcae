// The region catalogue: the file formats (with the carriage return of a Windows line end dropped), the
// searches by code and by any language's name, the shared loads, and the shipped data.
#include "profile/region_catalog.h"

#include "base/workers.h"
#include "tests/support/run_sync.h"
#include "tests/support/temp_folder.h"

#include <QDir>
#include <QFile>

#include <optional>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// The catalogue reads from the temporary folder, and tests write their files after it is built,
// since a list is loaded when it is first asked for.
class RegionCatalogTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        // write() opens files below cities, and QFile does not create missing folders.
        QDir(folder()).mkpath(QStringLiteral("cities"));
        // Built here and not with the fixture, because the folder is set up by the base class just
        // before.
        catalog_.emplace(std::make_shared<WorkerPools>(), folder());
    }
    RegionCatalog& catalog() { return *catalog_; }
    void write(const QString& name, const QByteArray& bytes)
    {
        QFile out(file(name));
        // A fatal failure leaves only this helper; the calling test goes on and then fails on the
        // missing data.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }

private:
    std::optional<RegionCatalog> catalog_;
};

// Japan has a name for each of the nine languages, some of them equal. Peru has a single one and
// stands for a list that is too short.
const QByteArray twoCountries = R"([
  {"code":"JP","name":"Japan","localized":["Japan","日本","日本","일본","Japón","Japon","Japan","Japão","Япония"]},
  {"code":"PE","name":"Peru","localized":["Peru"]}
])";

TEST(RegionFormats, CityLines)
{
    // Four line ends give three cities: the empty line is skipped, the tab line is kept, and the
    // last line end starts no further city. The search text is all columns in lower case, joined
    // by a bar.
    const std::vector<RegionCity> cities = parseCityList(u"Osaka\t大阪市\tОсака\r\n\n\t\nKyoto\n");
    ASSERT_EQ(cities.size(), 3u);
    EXPECT_EQ(cities[0].name, QStringLiteral("Osaka"));
    EXPECT_EQ(cities[0].search, QStringLiteral("osaka|大阪市|осака"));
    // A line of only a tab: an empty name searched as "|".
    EXPECT_EQ(cities[1].name, QString());
    EXPECT_EQ(cities[1].search, QStringLiteral("|"));
    EXPECT_EQ(cities[2].name, QStringLiteral("Kyoto"));
    // Empty text is an empty list and no error.
    EXPECT_TRUE(parseCityList(u"").empty());
}

TEST(RegionFormats, CountryMatchesAndNames)
{
    const std::vector<RegionCountry> countries = parseCountryList(twoCountries);
    ASSERT_EQ(countries.size(), 2u);
    const RegionCountry& japan = countries[0];
    // The code and the names match without regard to case, in Cyrillic too, and spaces around the
    // text are ignored.
    for (const char* text : {"jp", " JP ", "japan", "日本", "일본", "Japón", "japon", "Japão", "япония"})
        EXPECT_TRUE(japan.matches(QString::fromUtf8(text))) << text;
    // The whole name has to match; a beginning is not enough.
    EXPECT_FALSE(japan.matches(u"Jap"));
    EXPECT_EQ(japan.displayName(AppLanguage::ru), QStringLiteral("Япония"));
    // Fewer names than languages: the English name, not a read past the list.
    EXPECT_EQ(countries[1].displayName(AppLanguage::ru), QStringLiteral("Peru"));
}

TEST(RegionFormats, MalformedCountryListFails)
{
    // One wrong shape each: an object in place of the list, a number as code, a text in place of
    // the names, and a number in place of a country.
    for (const QByteArray& json : {QByteArray(R"({"code":"JP"})"), QByteArray(R"([{"code":1,"name":"x","localized":[]}])"),
                                  QByteArray(R"([{"code":"JP","name":"Japan","localized":"Japan"}])"), QByteArray(R"([3])")})
        EXPECT_THROW((void)parseCountryList(json), FormatError) << json.toStdString();
}

TEST_F(RegionCatalogTest, CountryForFindsTheFirstMatchAndNothingForBlanks)
{
    write(QStringLiteral("countries.json"), twoCountries);
    EXPECT_EQ(runSync(catalog().countryFor(QStringLiteral("  日本 ")))->code, QStringLiteral("JP"));
    EXPECT_EQ(runSync(catalog().countryFor(QStringLiteral("pe")))->name, QStringLiteral("Peru"));
    // Blank text is nothing once trimmed and must not match a country.
    EXPECT_FALSE(runSync(catalog().countryFor(QStringLiteral("   "))));
    EXPECT_FALSE(runSync(catalog().countryFor(QStringLiteral("Atlantis"))));
}

TEST_F(RegionCatalogTest, LoadsAreSharedAndAFailureStays)
{
    write(QStringLiteral("cities/JP.tsv"), "Osaka\nKyoto\n");
    const SharedTask<RegionCityList> first = catalog().cities(QStringLiteral("JP"));
    const SharedTask<RegionCityList> second = catalog().cities(QStringLiteral("JP"));
    // The second request gets the same task as the first, so the file is read once for both.
    EXPECT_TRUE(first == second);
    EXPECT_EQ(runSync(second.join())->size(), 2u);

    // No country list: the load fails, and stays failed although the file comes later.
    EXPECT_FALSE(runSync(catalog().countryFor(QStringLiteral("jp"))));
    write(QStringLiteral("countries.json"), twoCountries);
    // countryFor() turned the failed load into no result, while the list itself reports the error.
    // The failed task is kept like a successful one, so the new file is not read.
    EXPECT_THROW(runSync(catalog().countries().join()), StateError);
    EXPECT_THROW(runSync(catalog().cities(QStringLiteral("XX")).join()), StateError);
}

TEST_F(RegionCatalogTest, LargeCityFilesParseOnTheWorkerAlike)
{
    QByteArray big;
    // Grows past the size from which parsing moves to the worker, with Windows line ends so that
    // this road has to drop the carriage returns as well.
    for (int i = 0; big.size() < RegionCatalog::workerParseFrom + 10; ++i) big += "City " + QByteArray::number(i) + "\tStadt\r\n";
    write(QStringLiteral("cities/US.tsv"), big);
    const RegionCityList cities = runSync(catalog().cities(QStringLiteral("US")).join());
    // Where the text is parsed must not change the result, so it is compared with a direct parse
    // of the same bytes.
    EXPECT_EQ(*cities, parseCityList(QString::fromUtf8(big)));
    EXPECT_EQ(cities->front().name, QStringLiteral("City 0"));
    EXPECT_EQ(cities->front().search, QStringLiteral("city 0|stadt"));
}

TEST(RegionData, ShippedCountriesAndCitiesAreFoundInEveryLanguage)
{
    // Without a folder the catalogue reads the data shipped with the program.
    RegionCatalog shipped(std::make_shared<WorkerPools>());
    const RegionCountryList countries = runSync(shipped.countries().join());
    EXPECT_GT(countries->size(), 200u);
    for (const char* text : {"jp", "Japan", "日本", "일본", "Japón", "Japon", "Japão", "Япония"})
        EXPECT_EQ(runSync(shipped.countryFor(QString::fromUtf8(text)))->code, QStringLiteral("JP")) << text;
    // displayName() falls back to English when names are missing, so a short list would go
    // unnoticed without this count.
    for (const RegionCountry& country : *countries) EXPECT_EQ(country.localized.size(), 9) << country.code.toStdString();
    const RegionCityList cities = runSync(shipped.cities(QStringLiteral("JP")).join());
    EXPECT_TRUE(std::any_of(cities->begin(), cities->end(), [](const RegionCity& c) { return c.name == u"Osaka"; }));
    // A lower bound, so that added cities do not break the test.
    EXPECT_GT(runSync(shipped.cities(QStringLiteral("US")).join())->size(), 1000u);
}

} // namespace
} // namespace kavo::test
