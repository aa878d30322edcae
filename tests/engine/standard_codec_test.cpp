// The standard method codec: every value kind comes back as it went in; bad bytes give FormatError.
#include "base/errors.h"
#include "engine/standard_codec.h"
#include "tests/engine/variant_compare.h"

#include <QDateTime>
#include <QPoint>
#include <QVariant>
#include <QVariantList>
#include <gtest/gtest.h>

#include <fstream>
#include <limits>

#include <sys/resource.h>
#include <unistd.h>

using namespace kavo::engine;

namespace {

// Holds the codec to three promises: values survive encodeValue and decodeValue with their kind,
// the bytes themselves stay fixed, and input that breaks the format ends in an error instead of a
// crash or a huge allocation. The helpers build nested values and raw byte strings, which the
// tests pass through the codec or cut and damage by hand. Decoding reports FormatError, while a
// value that has no byte form gives ArgumentError when it is encoded. The memory test also limits
// the address space of the process while it decodes.
QVariant nestedLists(int depth)
{
    // The depth counts the lists around the number: depth 0 gives the plain 1, depth 2 gives
    // [[1]].
    QVariant value = 1;
    for (int level = 0; level < depth; ++level) value = QVariantList{value};
    return value;
}

QVariant richMessage()
{
    // Mixes the kinds, so that cutting its encoding at each length hits sizes, keys, numbers and
    // nested values. The blob gets its length of 3 explicitly, because its first byte is a NUL and
    // would otherwise end it.
    return QVariantMap{
        {QStringLiteral("title"), QStringLiteral("Grüße 你好 😀")},
        {QStringLiteral("count"), 42},
        {QStringLiteral("id"), QVariant::fromValue<qlonglong>(1LL << 40)},
        {QStringLiteral("ratio"), 0.25},
        {QStringLiteral("flags"), QVariantList{true, false, QVariant()}},
        {QStringLiteral("blob"), QByteArray("\x00\x01\xff", 3)},
        {QStringLiteral("nested"), QVariantMap{{QStringLiteral("list"), QVariantList{1, QStringLiteral("x")}}}},
    };
}

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    // The cast lets callers write bytes above 127 as plain numbers such as 0xff.
    for (int value : values) result.append(char(value));
    return result;
}

// One table row; expected is filled in where the codec gives back another kind than it got, such
// as float to double or a hash to a map.
struct RoundTrip {
    const char* name;
    QVariant value;
    QVariant expected; // invalid: the same as value
};

} // namespace

TEST(StandardCodec, EveryValueKindRoundTrips)
{
    QByteArray allBytes;
    for (int i = 0; i < 256; ++i) allBytes.append(char(i));
    const RoundTrip cases[] = {
        {"null", QVariant(), {}},
        {"false", false, {}},
        {"true", true, {}},
        {"int32 zero", 0, {}},
        {"int32 minus one", -1, {}},
        {"int32 min", std::numeric_limits<qint32>::min(), {}},
        {"int32 max", std::numeric_limits<qint32>::max(), {}},
        {"int64 small stays int64", QVariant::fromValue<qlonglong>(7), {}},
        {"int64 min", QVariant::fromValue<qlonglong>(std::numeric_limits<qint64>::min()), {}},
        {"int64 max", QVariant::fromValue<qlonglong>(std::numeric_limits<qint64>::max()), {}},
        {"double", 3.5, {}},
        {"double negative zero", -0.0, {}},
        {"double largest", std::numeric_limits<double>::max(), {}},
        {"double infinity", std::numeric_limits<double>::infinity(), {}},
        {"double nan", std::numeric_limits<double>::quiet_NaN(), {}},
        {"empty text", QString(), QString()},
        {"text", QStringLiteral("Kavos"), {}},
        {"text beyond ASCII", QStringLiteral("ü 中 😀"), {}},
        {"text starting with a byte order mark", QStringLiteral("\uFEFFx"), {}},
        {"text with a NUL", QString(QString(QChar(0)) + QStringLiteral("a")), {}},
        {"text longer than 127 bytes", QString(300, QLatin1Char('k')), {}},
        {"empty bytes", QByteArray(), {}},
        {"all byte values", allBytes, {}},
        {"empty list", QVariantList(), {}},
        {"mixed list", QVariantList{1, QStringLiteral("a"), QVariant(), 2.5, QByteArray("b")}, {}},
        {"empty map", QVariantMap(), {}},
        {"nested message", richMessage(), {}},
        {"deepest nesting", nestedLists(kMaxCodecDepth), {}},
        {"unsigned within int32", QVariant::fromValue<uint>(5), 5},
        {"unsigned beyond int32", QVariant::fromValue<uint>(4000000000u), QVariant::fromValue<qlonglong>(4000000000LL)},
        {"float", QVariant::fromValue<float>(1.5f), 1.5},
        {"string list", QStringList{QStringLiteral("a"), QStringLiteral("b")},
         QVariantList{QStringLiteral("a"), QStringLiteral("b")}},
        {"hash", QVariantHash{{QStringLiteral("k"), 1}}, QVariantMap{{QStringLiteral("k"), 1}}},
    };
    for (const RoundTrip& entry : cases) {
        // The null row works too: its expected value is invalid, so the row falls back to value,
        // which is the null itself.
        const QVariant expected = entry.expected.isValid() ? entry.expected : entry.value;
        const QVariant decoded = decodeValue(encodeValue(entry.value));
        EXPECT_TRUE(sameCodecValue(decoded, expected)) << entry.name << ": got " << decoded.typeName();
    }
}

TEST(StandardCodec, ByteFormIsFixed)
{
    // Read in order: 9 for a map, 1 entry, key length 1, the key 'a' without a type byte, 3 for an
    // int32, then the value 1 with its lowest byte first.
    EXPECT_EQ(encodeValue(QVariantMap{{QStringLiteral("a"), 1}}), bytes({9, 1, 1, 'a', 3, 1, 0, 0, 0}));
    // A list (8) of 3 items: null (0), true (2), and an int64 (4) whose value -1 is eight 0xff
    // bytes.
    EXPECT_EQ(encodeValue(QVariantList{QVariant(), true, QVariant::fromValue<qlonglong>(-1)}),
              bytes({8, 3, 0, 2, 4, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}));
    // Sizes go out seven bits at a time, lowest first, with the top bit set while more follow: 200
    // is 72 + 1 * 128, so the bytes are 0x48 | 0x80 = 0xc8 and then 0x01.
    EXPECT_EQ(encodeValue(QString(200, QLatin1Char('x'))).left(3), bytes({6, 0xc8, 0x01}));
}

TEST(StandardCodec, EveryPrefixOfAMessageIsRefused)
{
    const QByteArray message = encodeValue(richMessage());
    // Stops one byte short of the full message, which is valid.
    for (qsizetype length = 0; length < message.size(); ++length)
        EXPECT_THROW((void)decodeValue(message.left(length)), kavo::FormatError) << "prefix of " << length;
}

TEST(StandardCodec, UnknownTypeBytesAreRefused)
{
    for (int tag = 10; tag < 256; ++tag) EXPECT_THROW((void)decodeValue(bytes({tag})), kavo::FormatError) << tag;
}

TEST(StandardCodec, MalformedInputIsRefused)
{
    // Four 0xff bytes and 0x07 make the size 2^31 - 1, the largest allowed, so those rows fail for
    // lack of bytes; with 0x08 at the end the size itself is too large. 0x81 0x00 spells 1 in two
    // bytes where one is enough. The last row puts a list header by hand before the deepest valid
    // value, since encodeValue would refuse that depth itself.
    const struct {
        const char* name;
        QByteArray input;
    } cases[] = {
        {"empty input", {}},
        {"huge text size", bytes({6, 0xff, 0xff, 0xff, 0xff, 0x07, 'a'})},
        {"huge bytes size", bytes({7, 0xfe, 0xff, 0xff, 0xff, 0x07, 0})},
        {"huge list count", bytes({8, 0xff, 0xff, 0xff, 0xff, 0x07, 0})},
        {"huge map count", bytes({9, 0xff, 0xff, 0xff, 0xff, 0x07, 1, 'a', 0})},
        {"map count beyond its bytes", bytes({9, 2, 1, 'a', 0})},
        {"size above 2^31 - 1", bytes({6, 0xff, 0xff, 0xff, 0xff, 0x08})},
        {"size longer than five bytes", bytes({6, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00})},
        {"size not in shortest form", bytes({6, 0x81, 0x00, 'a'})},
        {"trailing bytes", bytes({0, 0})},
        {"invalid UTF-8", bytes({6, 1, 0xff})},
        {"UTF-8 surrogate", bytes({6, 3, 0xed, 0xa0, 0x80})},
        {"overlong UTF-8", bytes({6, 2, 0xc0, 0x80})},
        {"invalid UTF-8 in a map key", bytes({9, 1, 1, 0xfe, 0})},
        {"repeated map key", bytes({9, 2, 1, 'a', 0, 1, 'a', 1})},
        {"too deep", encodeValue(nestedLists(kMaxCodecDepth)).prepend(bytes({8, 1}))},
    };
    for (const auto& entry : cases) {
        // A try block instead of EXPECT_THROW, because the text of the error is checked as well.
        try {
            (void)decodeValue(entry.input);
            ADD_FAILURE() << entry.name << " was accepted";
        } catch (const kavo::FormatError& error) {
            EXPECT_FALSE(error.message().empty()) << entry.name;
        }
    }
}

TEST(StandardCodec, VeryDeepNestingIsRefusedWithoutRecursingThroughIt)
{
    QByteArray deep;
    // Each level is a list of one item and the innermost item is null, so the depth is the one
    // thing wrong with these 400001 bytes.
    for (int level = 0; level < 200000; ++level) deep.append(bytes({8, 1}));
    deep.append(char(0));
    EXPECT_THROW((void)decodeValue(deep), kavo::FormatError);
}

// Caps the address space of this test process a little above what it uses now, and lifts the cap again.
class AddressSpaceCap final {
public:
    explicit AddressSpaceCap(rlim_t headroom)
    {
        getrlimit(RLIMIT_AS, &saved_);
        // The first number in statm is the total size of the process in pages; times the page size
        // it gives the bytes in use now.
        std::ifstream statm("/proc/self/statm");
        unsigned long pages = 0;
        statm >> pages;
        // Copies the saved limits and lowers just the soft one, so the destructor may raise it
        // again without special rights.
        rlimit capped = saved_;
        capped.rlim_cur = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + headroom;
        // Stays false when the size could not be read or the limit was not accepted, so that a
        // test can tell it runs without a cap.
        active_ = statm && setrlimit(RLIMIT_AS, &capped) == 0;
    }
    ~AddressSpaceCap() { setrlimit(RLIMIT_AS, &saved_); }
    // A copy would lift the cap a second time, when its own destructor runs.
    AddressSpaceCap(const AddressSpaceCap&) = delete;
    AddressSpaceCap& operator=(const AddressSpaceCap&) = delete;
    [[nodiscard]] bool active() const { return active_; }

private:
    rlimit saved_{};
    bool active_ = false;
};

TEST(StandardCodec, ListCountsReserveOnlyWhatTheBytesCanHold)
{
    // 63 nested lists that each claim every byte left, then a bad type byte and 16 MiB of padding: the
    // refusal must come from the bad byte, not from reserving 32 bytes per claimed item at every level.
    constexpr quint32 claimed = 16u << 20;
    QByteArray message;
    for (int level = 0; level < kMaxCodecDepth - 1; ++level) {
        message.append(char(8));
        // Writes the count in the codec's size form: 16 MiB is 2^24, which becomes 0x80 0x80 0x80
        // 0x08.
        for (quint32 rest = claimed;;) {
            const auto low = char(rest & 0x7f);
            rest >>= 7;
            message.append(rest ? char(low | 0x80) : low);
            if (!rest) break;
        }
    }
    message.append(char(0xee));
    message.append(QByteArray(claimed, '\0'));
    // Made after the message, so that the message counts as memory in use. Reserving 32 bytes for
    // each of 2^24 items takes 512 MiB, so a single such list would already break the 256 MiB of
    // headroom.
    const AddressSpaceCap cap(rlim_t(256) << 20);
    ASSERT_TRUE(cap.active());
    try {
        (void)decodeValue(message);
        ADD_FAILURE() << "accepted";
    } catch (const kavo::FormatError& error) {
        // A refusal for another reason, such as the depth or the count, would not show that
        // decoding got as far as the bad byte.
        EXPECT_NE(error.message().find("unknown type byte"), std::string::npos) << error.message();
    }
}

TEST(StandardCodec, ValuesItCannotCarryAreRefusedWhenEncoding)
{
    EXPECT_THROW((void)encodeValue(QDateTime::currentDateTimeUtc()), kavo::ArgumentError);
    // The largest unsigned value does not fit into an int64, the widest integer kind.
    EXPECT_THROW((void)encodeValue(QVariant::fromValue<qulonglong>(std::numeric_limits<qulonglong>::max())),
                 kavo::ArgumentError);
    // One level above the deepest value that round-trips: the encoder keeps the same limit as the
    // decoder.
    EXPECT_THROW((void)encodeValue(nestedLists(kMaxCodecDepth + 1)), kavo::ArgumentError);
    // The item is checked too, not just the list around it.
    EXPECT_THROW((void)encodeValue(QVariantList{QVariant::fromValue(QPoint(1, 2))}), kavo::ArgumentError);
}
