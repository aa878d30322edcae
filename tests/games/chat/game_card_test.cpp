// The game card: the writer and the strict reader side by side, the previews, and every written card read back.
#include "base/errors.h"
#include "games/chat/game_card.h"
#include "games/chat/game_card_preview.h"

#include <QRandomGenerator>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>
#include <variant>

namespace {

using namespace kavo;

// Built from the host the program itself uses, so the expected links follow it if it changes.
const QString origin = QStringLiteral("https://") + gameCardHost();

// Repeats a piece of any length, which QString's own fill constructor cannot do since it takes a
// single code unit. A count of zero gives an empty text.
QString repeated(const QString& piece, int times)
{
    QString text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// The two alternatives of the last field tell success from failure by type. A bare string literal
// becomes the const char pointer and means an expected error, so an expected text has to be a
// QStringLiteral; written as a bare literal it would be taken for an error message.
struct WriteCase {
    const char* name;
    QString caption;
    QString gameId;
    QString kind;
    QString roomId;
    // No space and an empty space id are different inputs: the first leaves the parameter out of
    // the link, the second is refused.
    std::optional<QString> spaceId;
    // The whole text written, or the start of the error's message.
    std::variant<QString, const char*> written;
};

TEST(GameCard, WriterAndReaderSideBySide)
{
    // One cluster of 11 code units (the joiner of emoji sequences is an unsafe character).
    const QString emoji = QStringLiteral("a\u0301\u0302\u0303\u0304\u0305\u0306\u0307\u0308\u0309\u030A");
    const QString accented = QStringLiteral("e\u0301");  // one cluster of 2 code units
    // The writer cleans before it counts. In "cleaned caption" the two tabs become one space, the
    // zero-width character becomes a space as well and the ends are trimmed, giving "Hi there !".
    // A caption of 201 clusters keeps 199 and ends with an ellipsis, which makes 200 again, while
    // one of exactly 200 is left whole. The last row has both a bad id and an empty caption, and
    // shows that the ids are checked first.
    const WriteCase cases[] = {
        {"invite", "Let's play", "chess", "invite", "r_1", std::nullopt,
         QStringLiteral("Let's play\n") + origin + QStringLiteral("/g/r_1?game=chess&kind=invite")},
        {"space", "Hi", "chess", "invite", "r_1", QStringLiteral("s-9"),
         QStringLiteral("Hi\n") + origin + QStringLiteral("/g/r_1?game=chess&kind=invite&space=s-9")},
        {"cleaned caption", QStringLiteral("  Hi\t\tthere\u200B!  "), "go_9", "result", "r_1", std::nullopt,
         QStringLiteral("Hi there !\n") + origin + QStringLiteral("/g/r_1?game=go_9&kind=result")},
        {"201 clusters", repeated(accented, 201), "chess", "challenge", "r", std::nullopt,
         repeated(accented, 199) + QStringLiteral("…\n") + origin + QStringLiteral("/g/r?game=chess&kind=challenge")},
        {"200 clusters", repeated(accented, 200), "chess", "challenge", "r", std::nullopt,
         repeated(accented, 200) + QStringLiteral("\n") + origin + QStringLiteral("/g/r?game=chess&kind=challenge")},
        {"blanks and unsafe only", QStringLiteral(" \t\u200B\u202E\u3000\uFEFF\n "), "chess", "invite", "r", std::nullopt,
         "Invalid argument (caption)"},
        {"room id of 129", "Hi", "chess", "invite", QString(129, QLatin1Char('a')), std::nullopt, "Invalid game card"},
        {"upper-case game", "Hi", "Chess", "invite", "r", std::nullopt, "Invalid game card"},
        {"game id of 41", "Hi", QString(41, QLatin1Char('a')), "invite", "r", std::nullopt, "Invalid game card"},
        {"other kind", "Hi", "chess", "play", "r", std::nullopt, "Invalid game card"},
        {"empty space id", "Hi", "chess", "invite", "r", QString(), "Invalid game card"},
        {"id with a slash", "Hi", "chess", "invite", "r/1", std::nullopt, "Invalid game card"},
        {"bad id beats bad caption", "", "chess", "invite", "r 1", std::nullopt, "Invalid game card"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (const auto* error = std::get_if<const char*>(&c.written)) {
            // Caught by hand and not with a throw macro, because the message has to be compared
            // too. The table gives just its beginning, so any words after that are left open.
            try {
                (void)gameCardText(c.caption, c.gameId, c.kind, c.roomId, c.spaceId);
                ADD_FAILURE() << "written";
            } catch (const ArgumentError& e) {
                EXPECT_TRUE(e.message().starts_with(*error)) << e.message();
            }
            // The reader refuses the same values, written by hand in the card's form.
            QString link = origin + QStringLiteral("/g/") + c.roomId + QStringLiteral("?game=") + c.gameId
                         + QStringLiteral("&kind=") + c.kind;
            if (c.spaceId)
                link += QStringLiteral("&space=") + *c.spaceId;
            // The link is put together here without the writer's checks, so the reader has to
            // refuse the bad values by its own rules.
            EXPECT_FALSE(parseGameCard(c.caption + QLatin1Char('\n') + link));
            continue;
        }
        const QString text = gameCardText(c.caption, c.gameId, c.kind, c.roomId, c.spaceId);
        EXPECT_EQ(text, std::get<QString>(c.written));
        const std::optional<GameCardLink> read = parseGameCard(text);
        ASSERT_TRUE(read);
        // Ids come back exactly as given, but the caption is compared with the first line of the
        // written text and not with the input, since the writer may have cleaned or cut it. In
        // "cleaned caption" the reader returns "Hi there !", not the tabs that went in.
        EXPECT_EQ(read->roomId, c.roomId);
        EXPECT_EQ(read->gameId, c.gameId);
        EXPECT_EQ(read->kind, c.kind);
        EXPECT_EQ(read->spaceId, c.spaceId);
        EXPECT_EQ(read->caption, text.left(text.indexOf(QLatin1Char('\n'))));
        // The link writer used alone must give the same link as the second line of a whole card.
        EXPECT_EQ(gameCardUrl(c.gameId, c.kind, c.roomId, c.spaceId), text.mid(text.indexOf(QLatin1Char('\n')) + 1));
    }

    // 200 clusters of 11 code units each are far more than 800: the caption is cut by whole clusters.
    const QString long200 = gameCardText(repeated(emoji, 200), "chess", "invite", "r_1");
    EXPECT_LE(long200.size(), gameCardMaxLength);
    const std::optional<GameCardLink> longRead = parseGameCard(long200);
    ASSERT_TRUE(longRead);
    EXPECT_TRUE(longRead->caption.endsWith(QStringLiteral("…")));
    // The ellipsis is one code unit and one cluster. Without it the caption must be an exact
    // number of whole pieces; a cut inside a cluster would leave a letter with some of its marks
    // missing and fail the comparison.
    EXPECT_EQ(longRead->caption.chopped(1), repeated(emoji, gameCardClusterCount(longRead->caption) - 1));
}

TEST(GameCard, ReaderRefusesEveryOtherForm)
{
    const QString link = origin + QStringLiteral("/g/r_1?game=chess&kind=invite");
    // The host is upper-cased by itself, since the ids in the rest of the link would change their
    // meaning with it.
    const QString hostUpper = QStringLiteral("https://") + gameCardHost().toUpper() + QStringLiteral("/g/r_1?game=chess&kind=invite");
    struct ReadCase {
        const char* name;
        QString text;
        bool card;
    };
    // The reader compares text and does not treat equivalent links as equal: the default port 443,
    // an upper-case host and %5F for an underscore would all lead to the same place and are
    // refused. It also does not repair captions as the writer does, so a tab is refused while a
    // run of plain spaces is kept. The row of 201 letters is refused for its clusters, as its
    // length is far below the limit.
    const ReadCase cases[] = {
        {"plain card", QStringLiteral("Hi\n") + link, true},
        {"carriage return before the feed", QStringLiteral("Hi\r\n") + link, true},
        {"spaces around lines", QStringLiteral("  Hi  \n  ") + link + QStringLiteral("  \n"), true},
        {"runs of spaces in the caption", QStringLiteral("Hi    there\n") + link, true},
        {"three lines", QStringLiteral("Hi\nthere\n") + link, false},
        {"link first", link + QStringLiteral("\nHi"), false},
        {"link alone", link, false},
        {"ordinary text with a link", QStringLiteral("look at this ") + link, false},
        {"empty caption", QStringLiteral("\n") + link, false},
        {"port 443", QStringLiteral("Hi\nhttps://") + gameCardHost() + QStringLiteral(":443/g/r_1?game=chess&kind=invite"), false},
        {"other port", QStringLiteral("Hi\nhttps://") + gameCardHost() + QStringLiteral(":8443/g/r_1?game=chess&kind=invite"), false},
        {"upper-case scheme", QStringLiteral("Hi\nHTTPS://") + gameCardHost() + QStringLiteral("/g/r_1?game=chess&kind=invite"), false},
        {"upper-case host", QStringLiteral("Hi\n") + hostUpper, false},
        {"http", QStringLiteral("Hi\nhttp://") + gameCardHost() + QStringLiteral("/g/r_1?game=chess&kind=invite"), false},
        {"other host", QStringLiteral("Hi\nhttps://example.com/g/r_1?game=chess&kind=invite"), false},
        {"user info", QStringLiteral("Hi\nhttps://me@") + gameCardHost() + QStringLiteral("/g/r_1?game=chess&kind=invite"), false},
        {"keys in another order", QStringLiteral("Hi\n") + origin + QStringLiteral("/g/r_1?kind=invite&game=chess"), false},
        {"key twice", QStringLiteral("Hi\n") + link + QStringLiteral("&kind=invite"), false},
        {"extra key", QStringLiteral("Hi\n") + link + QStringLiteral("&x=1"), false},
        {"extra empty parameter", QStringLiteral("Hi\n") + origin + QStringLiteral("/g/r_1?game=chess&&kind=invite"), false},
        {"fragment", QStringLiteral("Hi\n") + link + QStringLiteral("#top"), false},
        {"trailing slash", QStringLiteral("Hi\n") + origin + QStringLiteral("/g/r_1/?game=chess&kind=invite"), false},
        {"percent-encoded id", QStringLiteral("Hi\n") + origin + QStringLiteral("/g/r%5F1?game=chess&kind=invite"), false},
        {"broken escape", QStringLiteral("Hi\n") + origin + QStringLiteral("/g/r_1?game=chess&kind=invite%zz"), false},
        {"no query", QStringLiteral("Hi\n") + origin + QStringLiteral("/g/r_1"), false},
        {"three segments", QStringLiteral("Hi\n") + origin + QStringLiteral("/g/r_1/x?game=chess&kind=invite"), false},
        {"no kind", QStringLiteral("Hi\n") + origin + QStringLiteral("/g/r_1?game=chess"), false},
        {"empty space", QStringLiteral("Hi\n") + link + QStringLiteral("&space="), false},
        {"right-to-left override", QStringLiteral("Hi\u202E\n") + link, false},
        {"isolate", QStringLiteral("H\u2066i\n") + link, false},
        {"tab in the caption", QStringLiteral("H\ti\n") + link, false},
        {"201 clusters", repeated(QStringLiteral("a"), 201) + QStringLiteral("\n") + link, false},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseGameCard(c.text).has_value(), c.card);
    }

    // The length test counts code units before any trimming: 800 is read, 801 is not.
    const QString family = QStringLiteral("a\u0301\u0302\u0303\u0304\u0305\u0306\u0307\u0308\u0309\u030A"); // one cluster
    const QString tail = QStringLiteral("\n") + link;
    // The code units left for the caption once the line feed and the link are counted. Whole
    // clusters of 11 fill it and single letters make up the rest: 740 would give 67 clusters, or
    // 737 units, and 3 letters.
    const int room = gameCardMaxLength - int(tail.size());
    const QString caption = repeated(family, room / 11) + QString(room % 11, QLatin1Char('a'));
    ASSERT_EQ(QString(caption + tail).size(), gameCardMaxLength);
    // Long clusters keep the cluster count low, so that the length is the one limit these texts
    // can reach.
    ASSERT_LE(gameCardClusterCount(caption), gameCardMaxCaptionClusters);
    EXPECT_TRUE(parseGameCard(QString(caption + tail)));
    // A blank at either end is normally trimmed, as "spaces around lines" above shows. These two
    // texts are refused all the same, which proves that the length is taken before the trimming.
    EXPECT_FALSE(parseGameCard(QString(caption + tail + QLatin1Char(' '))));
    EXPECT_FALSE(parseGameCard(QString(QLatin1Char(' ') + caption + tail)));
}

// A room plays again in place: the result card of a later game names its number last; the first game's
// card is written as every card before rematches was, and a number in any other form is no card.
TEST(GameCard, AGameAfterTheRoomsFirstNamesItsNumber)
{
    // The first game has number 1, and its link has no number at all. The writer leaves it out and
    // the reader fills it in, so cards of either age read the same.
    const QString first = origin + QStringLiteral("/g/r_1?game=draughts_10&kind=result");
    EXPECT_EQ(gameCardText(QStringLiteral("Hi"), "draughts_10", "result", "r_1", std::nullopt, 1), QStringLiteral("Hi\n") + first);
    EXPECT_EQ(parseGameCard(QStringLiteral("Hi\n") + first)->gameNumber, 1);
    const QString second = gameCardText(QStringLiteral("Hi"), "draughts_10", "result", "r_1", QStringLiteral("s-9"), 12);
    // The number follows the space id. The order of the parameters is fixed, and the last check of
    // this test swaps these two and expects no card.
    EXPECT_EQ(second, QStringLiteral("Hi\n") + origin + QStringLiteral("/g/r_1?game=draughts_10&kind=result&space=s-9&number=12"));
    const std::optional<GameCardLink> read = parseGameCard(second);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->gameNumber, 12);
    EXPECT_EQ(read->spaceId, QStringLiteral("s-9"));
    // The greatest number allowed must survive the way out and back; one digit too many is among
    // the refusals below.
    EXPECT_EQ(parseGameCard(gameCardText(QStringLiteral("Hi"), "chess", "result", "r", std::nullopt, gameCardMaxGameNumber))->gameNumber,
              gameCardMaxGameNumber);
    // The link writer checks the number itself, so a caller that skips the card writer is stopped
    // as well. Here the message is compared whole.
    for (const int refused : {0, -1}) {
        try {
            (void)gameCardUrl("chess", "result", "r", std::nullopt, refused);
            ADD_FAILURE() << refused << " written";
        } catch (const ArgumentError& e) {
            EXPECT_EQ(e.message(), "Invalid game card");
        }
    }
    // Each tail is appended to a link that is a card without it. Numbers 1 and 02 are refused
    // although they could be understood, because a game has exactly one written form; two
    // spellings would make two different texts for the same result.
    const struct {
        const char* name;
        const char* tail;
    } refusals[] = {
        {"the first game named", "&number=1"}, {"no game", "&number=0"},       {"leading zero", "&number=02"},
        {"empty", "&number="},                 {"ten digits", "&number=1000000000"}, {"not digits", "&number=2a"},
        {"twice", "&number=2&number=3"},       {"negative", "&number=-2"},
    };
    for (const auto& refusal : refusals)
        EXPECT_FALSE(parseGameCard(QStringLiteral("Hi\n") + first + QLatin1String(refusal.tail))) << refusal.name;
    EXPECT_FALSE(parseGameCard(QStringLiteral("Hi\n") + origin + QStringLiteral("/g/r_1?game=chess&kind=result&number=2&space=s")));
}

// The link after "https://<host>/g/", read at the edges of its rules: the ids it gives, or no card.
TEST(GameCard, LinkEdgesGiveTheirIdsOrNoCard)
{
    // The fields a good link must give. The caption is left out, since the test puts the same "Hi"
    // before each link.
    struct Read {
        QString roomId;
        QString gameId;
        QString kind;
        std::optional<QString> spaceId;
    };
    struct EdgeCase {
        const char* name;
        QString tail;
        // Empty where the text must not be read as a card.
        std::optional<Read> read;
    };
    // Both values sit exactly on their limits, 128 for room and space ids and 40 for game ids, and
    // the rows that must fail add a single character to them.
    const QString room128(128, QLatin1Char('R'));
    const QString game40 = QStringLiteral("g") + QString(39, QLatin1Char('9'));
    // Room and space ids take ASCII letters of both cases, digits, underscore and hyphen. Game ids
    // are narrower: a lower-case letter first, then lower-case letters, digits and underscores.
    // The Cyrillic letter and the full-width digit are there because a test for letters or digits
    // in the Unicode sense would let them through, and the first one even looks like the right id.
    const EdgeCase cases[] = {
        {"room id of 128", room128 + QStringLiteral("?game=chess&kind=invite"), Read{room128, "chess", "invite", std::nullopt}},
        {"room id of 129", room128 + QStringLiteral("R?game=chess&kind=invite"), std::nullopt},
        {"every id character", QStringLiteral("aZ09_-?game=a_9&kind=challenge&space=-_Zz09"),
         Read{"aZ09_-", "a_9", "challenge", QStringLiteral("-_Zz09")}},
        {"game id of 40", QStringLiteral("r?game=") + game40 + QStringLiteral("&kind=result"), Read{"r", game40, "result", std::nullopt}},
        {"game id of 41", QStringLiteral("r?game=") + game40 + QStringLiteral("9&kind=result"), std::nullopt},
        {"game id of one letter", QStringLiteral("r?game=x&kind=invite"), Read{"r", "x", "invite", std::nullopt}},
        {"game id starting with a digit", QStringLiteral("r?game=9chess&kind=invite"), std::nullopt},
        {"game id starting with _", QStringLiteral("r?game=_chess&kind=invite"), std::nullopt},
        {"upper-case game id", QStringLiteral("r?game=Chess&kind=invite"), std::nullopt},
        {"Cyrillic letter in the game id", QStringLiteral("r?game=ch\u0435ss&kind=invite"), std::nullopt},
        {"full-width digit in the room id", QStringLiteral("r\uFF11?game=chess&kind=invite"), std::nullopt},
        {"empty room id", QStringLiteral("?game=chess&kind=invite"), std::nullopt},
        {"empty game id", QStringLiteral("r?game=&kind=invite"), std::nullopt},
        {"empty kind", QStringLiteral("r?game=chess&kind="), std::nullopt},
        {"upper-case kind", QStringLiteral("r?game=chess&kind=Invite"), std::nullopt},
        {"longer kind", QStringLiteral("r?game=chess&kind=invites"), std::nullopt},
        {"space id of 128", QStringLiteral("r?game=chess&kind=invite&space=") + room128,
         Read{"r", "chess", "invite", room128}},
        {"space id of 129", QStringLiteral("r?game=chess&kind=invite&space=") + room128 + QStringLiteral("R"), std::nullopt},
        {"space first", QStringLiteral("r?space=s&game=chess&kind=invite"), std::nullopt},
        {"space twice", QStringLiteral("r?game=chess&kind=invite&space=a&space=b"), std::nullopt},
        {"escaped space id", QStringLiteral("r?game=chess&kind=invite&space=a%2Db"), std::nullopt},
        {"trailing ampersand", QStringLiteral("r?game=chess&kind=invite&"), std::nullopt},
        {"semicolon between keys", QStringLiteral("r?game=chess;kind=invite"), std::nullopt},
        {"upper-case key", QStringLiteral("r?Game=chess&kind=invite"), std::nullopt},
        {"space in the room id", QStringLiteral("r 1?game=chess&kind=invite"), std::nullopt},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<GameCardLink> card = parseGameCard(QStringLiteral("Hi\n") + origin + QStringLiteral("/g/") + c.tail);
        // Asserted before the values are used: past this point the card and the expected fields
        // are either both there or both missing, so one test of the card covers the two of them.
        ASSERT_EQ(card.has_value(), c.read.has_value());
        if (!card)
            continue;
        // The expected link leaves the game number at its default. The comparison covers the
        // number too, so this also checks that a link without one gives the first game.
        EXPECT_EQ(*card, (GameCardLink{c.read->roomId, c.read->gameId, c.read->kind, QStringLiteral("Hi"), c.read->spaceId}));
    }
    // Blanks of any kind around the lines are no part of them.
    const std::optional<GameCardLink> padded =
        parseGameCard(QStringLiteral("\u00A0 Hi \u3000\r\n\t") + origin + QStringLiteral("/g/r?game=chess&kind=invite\u2029"));
    // The text mixes a no-break space, an ideographic space, a tab, a carriage return and a
    // paragraph separator, so trimming plain spaces alone would not be enough.
    ASSERT_TRUE(padded);
    EXPECT_EQ(padded->caption, QStringLiteral("Hi"));
    EXPECT_EQ(padded->roomId, QStringLiteral("r"));
}

TEST(GameCard, LinksCompareByAllFiveFields)
{
    // The checks below copy this link and change one field at a time, so a field left out of the
    // comparison shows as two links wrongly equal.
    const GameCardLink a{"r", "chess", "result", "Hi", std::nullopt};
    GameCardLink b = a;
    b.gameNumber = 2;
    EXPECT_NE(a, b);
    // Different hashes are not promised by hashing in general. The check is on fixed values and
    // makes sure that the number goes into the hash, which keeps the results of one room from
    // landing in the same place.
    EXPECT_NE(qHash(a), qHash(b));
    b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_TRUE(a.isResult());
    b.caption = QStringLiteral("Ho");
    EXPECT_NE(a, b);
    b = a;
    // An empty space id is still a space id: a link that has one differs from a link that has
    // none, though neither holds any characters.
    b.spaceId = QString();
    EXPECT_NE(a, b);
    EXPECT_NE(qHash(a), qHash(b));
}

TEST(GameCard, Previews)
{
    // Text that is not a card gives no preview, so the caller can tell it from a card and show the
    // message as it is.
    EXPECT_FALSE(gameCardPreviewFor(AppLanguage::en, QStringLiteral("just a message")));
    const QString result = gameCardText(QStringLiteral("Go: Draw"), "go_9", "result", "r");
    // The preview is made from the game id and the kind; the caption "Go: Draw" does not appear in
    // it. The id go_9 gives the name with its board size.
    EXPECT_EQ(gameCardPreviewFor(AppLanguage::en, result), QStringLiteral("[Game] Go 9×9 result"));
    EXPECT_EQ(gameCardPreviewFor(AppLanguage::en, gameCardText("Beat me", "chess", "challenge", "r")),
              QStringLiteral("[Game] Chess challenge"));
    // A game id that is valid in form but not known by name still gets a preview, with the general
    // word for a game in place of a title.
    EXPECT_EQ(gameCardPreviewFor(AppLanguage::en, gameCardText("Play", "space_race", "invite", "r")),
              QStringLiteral("[Game] Game invite"));
    EXPECT_EQ(gameCardPreviewFor(AppLanguage::zh, gameCardText("Play", "chess", "invite", "r")),
              QStringLiteral("[游戏] 国际象棋 邀请"));
}

// Every caption the writer accepts comes back from the reader as written.
TEST(GameCard, EveryWrittenCardIsReadBack)
{
    // Beside plain letters there are clusters of several code units, marks that attach to whatever
    // piece comes before them, blanks, control and direction characters, and half of a surrogate
    // pair. Joined at random they form clusters across the borders of the pieces, which is where
    // cleaning, counting and cutting could disagree.
    const QStringList pieces = {
        QStringLiteral("a"), QStringLiteral("Z"), QStringLiteral("7"), QStringLiteral("!"), QStringLiteral("中"),
        QStringLiteral("😀"), QStringLiteral("👨‍👩‍👧‍👦"), QStringLiteral("🏳️‍🌈"), QStringLiteral("🇯🇵"), QStringLiteral("👍🏽"),
        QStringLiteral("e\u0301"), QStringLiteral("\u0301"), QStringLiteral("a\u0308\u0323"), QStringLiteral("각"),
        QStringLiteral(" "), QStringLiteral("\t"), QStringLiteral("\u3000"), QStringLiteral("\u00A0"), QStringLiteral("\n"),
        QStringLiteral("\r"), QStringLiteral("\u2028"), QStringLiteral("\u200B"), QStringLiteral("\u202E"),
        QStringLiteral("\u2066"), QStringLiteral("\uFEFF"), QStringLiteral("\u0000"), QStringLiteral("\u007F"),
        QStringLiteral("\u200D"), QStringLiteral("\u0085"), QStringLiteral("…"), QString(QChar(0xD83D)),
    };
    // A fixed seed gives the same captions on each run, so a failure can be repeated.
    QRandomGenerator random(20261217);
    int written = 0;
    for (int i = 0; i < 10'000; ++i) {
        // The upper bound is not included. Nine of ten captions have at most 59 pieces; each tenth
        // may have up to 419, long enough to reach the limits and be cut.
        const int length = int(random.bounded(i % 10 == 0 ? 420 : 60));
        QString caption;
        for (int p = 0; p < length; ++p)
            caption += pieces[int(random.bounded(qsizetype(pieces.size())))];
        const std::optional<QString> space = random.bounded(2) == 0 ? std::nullopt : std::optional<QString>(QStringLiteral("s-1"));
        // A caption with nothing left after cleaning, including one of no pieces at all, must make
        // the writer throw and is not counted as written.
        if (gameCardCaption(caption).isEmpty()) {
            EXPECT_THROW((void)gameCardText(caption, "tacit_quiz", "invite", "room_1", space), ArgumentError);
            continue;
        }
        const QString text = gameCardText(caption, "tacit_quiz", "invite", "room_1", space);
        ++written;
        const std::optional<GameCardLink> read = parseGameCard(text);
        // Printed as bytes in hex, because many of the pieces would be invisible in a failure
        // message or reorder the text around them.
        ASSERT_TRUE(read) << text.toUtf8().toHex(' ').toStdString();
        // Compared with the written first line and not with the random input, which the writer may
        // have cleaned or shortened. The line feed searched for is the one before the link, since
        // cleaning leaves none in the caption.
        EXPECT_EQ(read->caption, text.left(text.indexOf(QLatin1Char('\n'))));
        EXPECT_EQ(read->spaceId, space);
    }
    // Keeps the test from passing on too little: if cleaning emptied many more captions than it
    // should, the loop would skip them and check hardly anything.
    EXPECT_GT(written, 9'000);
}

} // namespace
