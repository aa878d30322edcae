// Fuzzes the game card reader and writer: any text is read without failing; a card read obeys the rules of
// the format and its link is the writer's own; any text as a caption either is refused for "caption" or
// makes a card that reads back with the caption as written.
#include "fuzz/fuzz_harness.h"
#include "games/chat/game_card.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(kavo::fuzz::bytesOf(data, size));
    if (const std::optional<kavo::GameCardLink> card = kavo::parseGameCard(text)) {
        kavo::fuzz::check(text.size() <= kavo::gameCardMaxLength, "card length");
        kavo::fuzz::check(!card->caption.isEmpty() && kavo::gameCardClusterCount(card->caption) <= kavo::gameCardMaxCaptionClusters,
                          "caption length");
        const QString link = kavo::gameCardUrl(card->gameId, card->kind, card->roomId, card->spaceId);
        kavo::fuzz::check(text.trimmed().endsWith(link), "the link is the writer's");
        const std::optional<kavo::GameCardLink> again = kavo::parseGameCard(card->caption + QLatin1Char('\n') + link);
        kavo::fuzz::check(again && *again == *card, "a card read rebuilt reads the same");
    }
    try {
        const QString written = kavo::gameCardText(text, "tacit_quiz", "result", "room-1", QStringLiteral("s_1"));
        const std::optional<kavo::GameCardLink> read = kavo::parseGameCard(written);
        kavo::fuzz::check(read.has_value(), "a written card reads back");
        kavo::fuzz::check(read->caption == written.left(written.indexOf(QLatin1Char('\n'))), "the caption as written");
    } catch (const kavo::ArgumentError&) {
        kavo::fuzz::check(kavo::gameCardCaption(text).isEmpty(), "only an empty caption is refused");
    }
    return 0;
}

std::vector<QByteArray> kavoFuzzSeeds()
{
    std::vector<QByteArray> seeds;
    seeds.push_back(kavo::gameCardText(QStringLiteral("Let’s play!"), "chess", "invite", "r_1").toUtf8());
    seeds.push_back(kavo::gameCardText(QStringLiteral("结果 😀 e\u0301"), "go_9", "result", "r-2", QStringLiteral("s-9")).toUtf8());
    seeds.push_back(kavo::gameCardText(QString(300, QChar(0x4E2D)), "match3", "challenge", "x").toUtf8());
    const QString link = kavo::gameCardUrl("chess", "invite", "r_1");
    seeds.push_back(("Hi\r\n" + link).toUtf8());
    seeds.push_back(("Hi\n" + link + "&kind=invite").toUtf8());
    seeds.push_back(("Hi\n" + link + "#x").toUtf8());
    seeds.push_back(("Hi\u202E\n" + link).toUtf8());
    seeds.push_back(("Hi\n" + QString(link).replace(QStringLiteral("r_1"), QStringLiteral("r%5F1"))).toUtf8());
    seeds.push_back(QByteArray("plain text with https://example.com/g/x?game=a&kind=invite"));
    seeds.push_back(QByteArray("\xed\xa0\xbd\n\xff\xfe"));
    return seeds;
}
