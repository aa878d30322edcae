// Fuzzes the contact readers of server and peer bytes: the first byte chooses the preview answer of an
// account (its profile, cover picture and showcase thumbnails) or the text of a contact card message.
// A card that reads is written again to the same card.
#include "base/json.h"
#include "contacts/contact_card.h"
#include "contacts/contact_preview.h"
#include "fuzz/fuzz_harness.h"

namespace {

using namespace kavo;

void readPreview(const QByteArray& bytes)
{
    const ContactPreview preview = ContactPreview::fromJson(parseJson(bytes));
    fuzz::check(!preview.coverImage || !preview.coverImage->isEmpty(), "an empty cover picture was kept");
    (void)preview.profile.toJson();
    for (const ShowcasePhoto& photo : preview.items) (void)photo.isVideo();
}

void readCard(const QByteArray& bytes)
{
    const std::optional<ContactCardLink> card = parseContactCard(QString::fromUtf8(bytes));
    if (!card) return;
    fuzz::check(card->note.size() <= kContactCardNoteLimit, "a card note over its limit");
    fuzz::check(parseContactCard(contactCardText(card->id, card->note)) == card, "a contact card round trip");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::readWithOneOf(data, size, readPreview, readCard);
    return 0;
}

std::vector<QByteArray> kavoFuzzSeeds()
{
    // A 1x1 PNG as the cover.
    const QByteArray png = "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==";
    return {
        QByteArray(1, '\0') + R"({"profile":{"id":"amy","username":"amy","display_name":"Amy","public_key":"pk-a",)"
            R"("cover_image":")" + png + R"("},"items":[{"id":"p-1","thumbnail":")" + png +
            R"(","kind":"video","caption":"Hill","duration_ms":3000},{"id":"p-2","thumbnail":""}]})",
        QByteArray(1, '\0') + R"({"profile":{"id":"bo"},"items":null})",
        QByteArray(1, '\1') + contactCardText(QStringLiteral("amy_01"), QStringLiteral("  Met at the lake\nCall me ")).toUtf8(),
        QByteArray(1, '\1') + contactCardOrigin().toUtf8() + "/c/" + QByteArray(129, 'a'),
    };
}
