// The walk reads 12 bytes per chunk head through a window, and only the few payloads that are judged by
// their text (stream names, extra data, text samples); padding is read to see whether it holds anything.
#include "media/avi_location.h"

#include "media/coordinates_text.h"
#include "media/image_bytes.h"
#include "media/location_markers.h"
#include "media/media_location_source.h"

#include <QByteArrayView>

#include <algorithm>
#include <cstring>
#include <vector>

namespace kavo::media {
namespace {

using crypto::MediaEdit;

// Payloads judged by their text are read up to this length; longer ones become zeros unread.
constexpr qint64 kJudgedChunkBytes = 1 << 20;
constexpr int kMaxListDepth = 8;
constexpr QByteArrayView kJunkId("JUNK", 4);

enum class Level { riff, headers, stream, streamData, other };

bool sampleId(QByteArrayView id, QByteArrayView kind)
{
    return id.size() == 4 && id[0] >= '0' && id[0] <= '9' && id[1] >= '0' && id[1] <= '9' && id.sliced(2) == kind;
}

bool streamSample(QByteArrayView id)
{
    for (const char* kind : {"db", "dc", "wb", "pc"})
        if (sampleId(id, kind)) return true;
    return id.startsWith("ix");
}

bool textSample(QByteArrayView id)
{
    return sampleId(id, "tx") || sampleId(id, "sb");
}

// Extra stream data that holds camera metadata: the "AVIF" directory of some cameras, an EXIF or TIFF
// structure, or text that names a location.
bool carriesMetadata(QByteArrayView data)
{
    return data.startsWith("AVIF") || data.contains(markers::exifHeader) || data.contains(markers::tiffLittleEndian)
           || data.contains(markers::tiffBigEndian) || textCarriesLocation(data);
}

class AviWalk {
public:
    explicit AviWalk(MediaSource& source) : source_(source), window_(source) {}

    std::optional<crypto::MediaLocationEdits> run()
    {
        const qint64 n = source_.length();
        if (!window_.cover(0, 12) || QByteArrayView(window_.at(0), 4) != QByteArrayView("RIFF")
            || QByteArrayView(window_.at(8), 4) != QByteArrayView("AVI "))
            return std::nullopt;
        std::optional<qint64> newLength;
        qint64 pos = 0;
        while (pos < n) {
            // Later RIFF chunks ("AVIX") continue an OpenDML file; anything else after the last one goes.
            if (!window_.cover(pos, 12) || QByteArrayView(window_.at(pos), 4) != QByteArrayView("RIFF")) {
                newLength = pos;
                break;
            }
            const qint64 end = std::min(pos + 8 + qint64(littleEndian32(window_.at(pos), 4)), n);
            walk(pos + 12, end, Level::riff, 0);
            pos = end + ((end - pos) & 1);
        }
        if (edits_.empty() && !newLength) return std::nullopt;
        return crypto::MediaLocationEdits(std::move(edits_), newLength);
    }

private:
    void walk(qint64 pos, qint64 end, Level level, int depth)
    {
        while (pos + 8 <= end) {
            if (!window_.cover(pos, 8)) return;
            const QByteArray id(window_.at(pos), 4);
            const qint64 declared = pos + 8 + qint64(littleEndian32(window_.at(pos), 4));
            const qint64 dataEnd = std::min(declared, end);
            QByteArray listType;
            if (id == QByteArrayView("LIST") && dataEnd - pos >= 12 && window_.cover(pos + 8, 4))
                listType = QByteArray(window_.at(pos + 8), 4);
            judge(pos, dataEnd, id, listType, level, depth);
            if (declared > end) return;
            pos = dataEnd + ((declared - pos) & 1);
        }
    }

    void judge(qint64 pos, qint64 dataEnd, const QByteArray& id, const QByteArray& listType, Level level, int depth)
    {
        const qint64 data = pos + 8;
        if (id == kJunkId) {
            zeroUnlessEmpty(data, dataEnd);
            return;
        }
        if (depth < kMaxListDepth && !listType.isEmpty()) {
            const std::optional<Level> inner = listLevel(listType, level);
            if (inner) {
                if (*inner != Level::other) walk(pos + 12, dataEnd, *inner, depth + 1);
                return;
            }
        } else if (keptChunk(id, level)) {
            if (id == QByteArrayView("strd")) zeroWhen(data, dataEnd, carriesMetadata);
            else if (id == QByteArrayView("strn") || textSample(id)) zeroWhen(data, dataEnd, textCarriesLocation);
            return;
        }
        toJunk(pos, dataEnd);
    }

    // The level of a list's children, or none when the list goes; the headers' OpenDML list is kept unread.
    static std::optional<Level> listLevel(const QByteArray& type, Level level)
    {
        if (level == Level::riff && type == QByteArrayView("hdrl")) return Level::headers;
        if (level == Level::riff && type == QByteArrayView("movi")) return Level::streamData;
        if (level == Level::streamData && type == QByteArrayView("rec ")) return Level::streamData;
        if (level == Level::headers && type == QByteArrayView("strl")) return Level::stream;
        if (level == Level::headers && type == QByteArrayView("odml")) return Level::other;
        return std::nullopt;
    }

    static bool keptChunk(const QByteArray& id, Level level)
    {
        switch (level) {
        case Level::riff: return id == QByteArrayView("idx1");
        case Level::headers: return id == QByteArrayView("avih");
        case Level::stream:
            for (const char* kept : {"strh", "strf", "strd", "strn", "indx", "vprp"})
                if (id == QByteArrayView(kept)) return true;
            return false;
        case Level::streamData: return streamSample(id) || textSample(id);
        case Level::other: return false;
        }
        return false;
    }

    void toJunk(qint64 pos, qint64 dataEnd)
    {
        edits_.push_back(MediaEdit{pos, 4, kJunkId.toByteArray(), 0});
        zeroUnlessEmpty(pos + 8, dataEnd);
    }

    void zeroWhen(qint64 from, qint64 to, bool (*carries)(QByteArrayView))
    {
        if (to <= from) return;
        if (to - from > kJudgedChunkBytes) {
            edits_.push_back(MediaEdit{from, to - from, std::nullopt, 0});
            return;
        }
        const QByteArray data = source_.read(from, to - from);
        if (carries(data)) edits_.push_back(MediaEdit{from, to - from, std::nullopt, 0});
    }

    // Zeros over the range when any byte of it is not zero already.
    void zeroUnlessEmpty(qint64 from, qint64 to)
    {
        for (qint64 at = from; at < to;) {
            const qint64 count = std::min(to - at, SourceWindow::windowBytes);
            if (!window_.cover(at, count)) return;
            const char* bytes = window_.at(at);
            if (std::any_of(bytes, bytes + count, [](char c) { return c != 0; })) {
                edits_.push_back(MediaEdit{from, to - from, std::nullopt, 0});
                return;
            }
            at += count;
        }
    }

    MediaSource& source_;
    SourceWindow window_;
    std::vector<MediaEdit> edits_;
};

} // namespace

std::optional<crypto::MediaLocationEdits> aviLocationEdits(MediaSource& source)
{
    return AviWalk(source).run();
}

} // namespace kavo::media
