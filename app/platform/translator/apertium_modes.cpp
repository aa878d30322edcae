#include "platform/translator/apertium_modes.h"

#include <QDir>
#include <QFileInfo>
#include <QStringView>

#include <array>
#include <utility>

namespace kavo {

namespace {

// ISO 639-3 codes of the languages the translation engine supports.
constexpr std::array<std::pair<const char16_t*, const char16_t*>, 59> kThreeLetterCodes{{
    {u"af", u"afr"}, {u"sq", u"sqi"}, {u"ar", u"ara"}, {u"be", u"bel"}, {u"bn", u"ben"}, {u"bg", u"bul"},
    {u"ca", u"cat"}, {u"zh", u"zho"}, {u"hr", u"hrv"}, {u"cs", u"ces"}, {u"da", u"dan"}, {u"nl", u"nld"},
    {u"en", u"eng"}, {u"eo", u"epo"}, {u"et", u"est"}, {u"fi", u"fin"}, {u"fr", u"fra"}, {u"gl", u"glg"},
    {u"ka", u"kat"}, {u"de", u"deu"}, {u"el", u"ell"}, {u"gu", u"guj"}, {u"ht", u"hat"}, {u"he", u"heb"},
    {u"hi", u"hin"}, {u"hu", u"hun"}, {u"is", u"isl"}, {u"id", u"ind"}, {u"ga", u"gle"}, {u"it", u"ita"},
    {u"ja", u"jpn"}, {u"kn", u"kan"}, {u"ko", u"kor"}, {u"lv", u"lav"}, {u"lt", u"lit"}, {u"mk", u"mkd"},
    {u"ms", u"msa"}, {u"mt", u"mlt"}, {u"mr", u"mar"}, {u"no", u"nob"}, {u"fa", u"fas"}, {u"pl", u"pol"},
    {u"pt", u"por"}, {u"ro", u"ron"}, {u"ru", u"rus"}, {u"sk", u"slk"}, {u"sl", u"slv"}, {u"es", u"spa"},
    {u"sw", u"swa"}, {u"sv", u"swe"}, {u"tl", u"tgl"}, {u"ta", u"tam"}, {u"te", u"tel"}, {u"th", u"tha"},
    {u"tr", u"tur"}, {u"uk", u"ukr"}, {u"ur", u"urd"}, {u"vi", u"vie"}, {u"cy", u"cym"},
}};

} // namespace

QString apertiumLanguageCode(const QString& twoLetterCode)
{
    for (const auto& [code, threeLetters] : kThreeLetterCodes)
        if (twoLetterCode == QStringView(code)) return QString::fromUtf16(threeLetters);
    return {};
}

QString ApertiumModes::systemFolder()
{
    return QStringLiteral("/usr/share/apertium/modes");
}

ApertiumModes::ApertiumModes(QString folder) : folder_(std::move(folder)) {}

QStringList ApertiumModes::pairModes() const
{
    QStringList modes;
    const QStringList files = QDir(folder_).entryList({QStringLiteral("*.mode")}, QDir::Files);
    for (const QString& file : files) {
        const QString name = QFileInfo(file).completeBaseName();
        // Variants ("es-pt_BR") and chained modes ("eco-es-fr") are not a plain pair.
        if (name.count(u'-') == 1 && !name.contains(u'_')) modes << name;
    }
    return modes;
}

std::optional<QString> ApertiumModes::modeFor(const QString& sourceCode, const QString& targetCode) const
{
    const QStringList modes = pairModes();
    const QString two = sourceCode + u'-' + targetCode;
    if (modes.contains(two)) return two;
    const QString source = apertiumLanguageCode(sourceCode);
    const QString target = apertiumLanguageCode(targetCode);
    if (source.isEmpty() || target.isEmpty()) return std::nullopt;
    const QString three = source + u'-' + target;
    if (modes.contains(three)) return three;
    return std::nullopt;
}

bool ApertiumModes::covers(const QString& code) const
{
    const QString threeLetters = apertiumLanguageCode(code);
    for (const QString& mode : pairModes()) {
        for (const QString& side : mode.split(u'-'))
            if (side == code || (!threeLetters.isEmpty() && side == threeLetters)) return true;
    }
    return false;
}

} // namespace kavo
