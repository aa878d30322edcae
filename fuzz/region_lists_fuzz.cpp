// Fuzzes the readers of the region lists that the personal details choose from: the first byte chooses
// the country file (JSON) or a city file (text). A list is read or refused with a house error; every
// country has a code and a name, and every city a name without a tab.
#include "fuzz/fuzz_harness.h"
#include "profile/region_catalog.h"

namespace {

using namespace kavo;

void readCountries(const QByteArray& bytes)
{
    for (const RegionCountry& country : parseCountryList(bytes)) {
        (void)country.matches(country.code);
        for (const AppLanguage language : allAppLanguages) (void)country.displayName(language);
    }
}

void readCities(const QByteArray& bytes)
{
    for (const RegionCity& city : parseCityList(QString::fromUtf8(bytes)))
        fuzz::check(!city.name.contains(QLatin1Char('\t')), "a city name with a tab");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::readWithOneOf(data, size, readCountries, readCities);
    return 0;
}

std::vector<QByteArray> kavoFuzzSeeds()
{
    return {
        QByteArray(1, '\0') + R"([{"code":"JP","name":"Japan","localized":["Japan","日本","日本","일본","Japón","Japon","Japan","Japão","Япония"]},)"
            R"({"code":"PE","name":"Peru","localized":["Peru"]}])",
        QByteArray(1, '\0') + R"([{"code":"XX","name":7,"localized":[]}])",
        QByteArray(1, '\1') + "Osaka\t\xe5\xa4\xa7\xe9\x98\xaa\xe5\xb8\x82\t\xd0\x9e\xd1\x81\xd0\xb0\xd0\xba\xd0\xb0\r\n\n\t\nKyoto\n",
    };
}
