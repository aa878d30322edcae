/*
 * Reads posts, their marks and attachment names without trusting their shape: missing or mistyped
 * values become zero, false, an empty list or no value. socialLiked(), socialLikeCount() and
 * socialOptimisticMark() share one reading of the marks list, so they agree on which entry is the
 * like. The functions keep no state between calls, apart from one constant set of extensions.
 */
#include "social/circle_post_data.h"

#include "base/json.h"
#include "social/social_items.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace kavo {

// Missing, non-numeric, zero and negative values count as 0, and fractions are cut, so 2.9 gives
// 2.
std::int64_t socialCount(const Json& item, const char* key)
{
    const Json* value = jsonMember(item, key);
    if (!value) return 0;
    const std::optional<double> number = jsonDouble(*value);
    if (!number || *number <= 0) return 0;
    constexpr double top = 9'007'199'254'740'992.0; // 2^53
    // The limit is applied before the cast, because converting a double beyond the range of int64
    // is undefined.
    return std::int64_t(std::trunc(std::min(*number, top)));
}

// Unlike socialCount(), this tells a missing value from 0 and keeps the sign: -3.7 gives -3. The
// limit of one billion either way makes sure the result fits an int.
std::optional<int> socialSmallInteger(const Json& item, const char* key)
{
    const Json* value = jsonMember(item, key);
    if (!value) return std::nullopt;
    const std::optional<double> number = jsonDouble(*value);
    if (!number || std::abs(*number) > 1'000'000'000.0) return std::nullopt;
    return int(std::trunc(*number));
}

std::optional<QString> socialTextMember(const Json& item, const char* key)
{
    const Json* value = jsonMember(item, key);
    return value ? jsonString(*value) : std::nullopt;
}

namespace {

bool isLikeMark(const Json& mark)
{
    const Json* kind = jsonMember(mark, "kind");
    // The type is tested first because get<std::string>() throws on anything but a string.
    return kind && kind->is_string() && kind->get<std::string>() == "like";
}

// Accepts true or the number 1; other numbers, such as 2, count as not mine.
bool mineOn(const Json& mark)
{
    const Json* mine = jsonMember(mark, "mine");
    if (!mine) return false;
    if (mine->is_boolean()) return mine->get<bool>();
    const std::optional<std::int64_t> value = jsonInt64(*mine);
    return value && *value == 1;
}

std::vector<Json> marksOf(const Json& post)
{
    const Json* marks = jsonMember(post, "marks");
    if (!marks || !marks->is_array()) return {};
    try {
        return socialItems(*marks);
    } catch (...) {
        // A list holding something other than marks reads as none.
        return {};
    }
}

} // namespace

bool socialLiked(const Json& post)
{
    for (const Json& mark : marksOf(post))
        if (isLikeMark(mark)) return mineOn(mark);
    return false;
}

// No value means the post has no like mark at all, while 0 means the mark is there with nothing
// counted.
std::optional<std::int64_t> socialLikeCount(const Json& post)
{
    for (const Json& mark : marksOf(post))
        if (isLikeMark(mark)) return socialCount(mark, "count");
    return std::nullopt;
}

// Returns a copy of the post as it would look after the like is set or removed. The count moves
// only when the state really changes: 4 likes, not mine, become 5 when enabled, and enabling again
// leaves 5. Removing never goes below 0.
Json socialOptimisticMark(const Json& post, bool enabled)
{
    std::vector<Json> marks = marksOf(post);
    auto found = std::find_if(marks.begin(), marks.end(), isLikeMark);
    Json mark = Json::object();
    mark["kind"] = "like";
    mark["count"] = 0;
    mark["mine"] = 0;
    // Starting from the existing mark keeps any other members it carries.
    if (found != marks.end()) mark = *found;
    const bool was = mineOn(mark);
    std::int64_t count = socialCount(mark, "count");
    if (enabled && !was) ++count;
    if (!enabled && was) count = std::max<std::int64_t>(0, count - 1);
    mark["mine"] = enabled ? 1 : 0;
    mark["count"] = count;
    if (found != marks.end()) *found = mark;
    else marks.push_back(mark);
    Json next = post;
    next["marks"] = Json(marks);
    return next;
}

// A single attachment gets one column and a tile a tenth taller than wide, up to 300. Several get
// three columns from a width of 190, otherwise two, with gaps of 4: at 200 a tile is (200 - 8) / 3
// = 64, at 150 it is (150 - 4) / 2 = 73. An infinite width gives tiles of size 0.
CircleGridLayout circleAttachmentGrid(int count, double width)
{
    CircleGridLayout grid;
    grid.columns = count == 1 ? 1 : (!std::isfinite(width) || width >= 190 ? 3 : 2);
    const double room = std::isfinite(width) ? width : 0;
    const double tile = std::max(0.0, (room - (grid.columns - 1) * 4.0) / grid.columns);
    grid.tile = count == 1 ? QSizeF(tile, std::min(tile * 1.1, 300.0)) : QSizeF(tile, tile);
    return grid;
}

// Keeps the dot and lowers the case, the form both checks below compare with: "Report.PDF" gives
// ".pdf", "a.tar.gz" gives ".gz", and a name without a dot gives an empty string.
QString socialExtension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) return {};
    return name.mid(dot).toLower();
}

bool socialReaderExtension(const QString& extension)
{
    return extension == u".pdf" || extension == u".docx" || extension == u".txt";
}

// Only listed extensions pass, so an empty or unknown one is refused. The set is built once, on
// the first call.
bool socialSystemOpenExtension(const QString& extension)
{
    static const QSet<QString> allowed{
        // documents
        QStringLiteral(".pdf"), QStringLiteral(".txt"), QStringLiteral(".rtf"), QStringLiteral(".csv"),
        QStringLiteral(".doc"), QStringLiteral(".docx"), QStringLiteral(".xls"), QStringLiteral(".xlsx"),
        QStringLiteral(".ppt"), QStringLiteral(".pptx"), QStringLiteral(".odt"), QStringLiteral(".ods"),
        QStringLiteral(".odp"), QStringLiteral(".epub"),
        // pictures
        QStringLiteral(".jpg"), QStringLiteral(".jpeg"), QStringLiteral(".png"), QStringLiteral(".gif"),
        QStringLiteral(".webp"), QStringLiteral(".bmp"), QStringLiteral(".heic"), QStringLiteral(".heif"),
        QStringLiteral(".tif"), QStringLiteral(".tiff"),
        // audio
        QStringLiteral(".mp3"), QStringLiteral(".m4a"), QStringLiteral(".aac"), QStringLiteral(".wav"),
        QStringLiteral(".flac"), QStringLiteral(".ogg"), QStringLiteral(".opus"),
        // video
        QStringLiteral(".mp4"), QStringLiteral(".mov"), QStringLiteral(".m4v"), QStringLiteral(".webm"),
        QStringLiteral(".mkv"), QStringLiteral(".avi"), QStringLiteral(".3gp"),
    };
    return allowed.contains(extension);
}

} // namespace kavo
