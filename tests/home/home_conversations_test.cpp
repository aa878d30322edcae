// The order of the home's conversations and the walk of the chats double tap.
#include "home/home_conversations.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Without a name the id serves as the username, so a contact made here has a blank name only if
// its id is blank.
Contact contact(const QString& id, const QString& name = {})
{
    Contact c;
    c.id = id;
    c.username = name.isEmpty() ? id : name;
    return c;
}

// Minutes after a fixed base far from zero, so `at(0)` is a real time and not the same as having
// none; `at(5)` is 300'000'000 micros later. The cast comes before the multiplication because in a
// 32-bit int the product would overflow from 36 minutes on.
Timestamp at(int minutes)
{
    return Timestamp::fromMicros(std::int64_t(minutes) * 60'000'000 + 1'700'000'000'000'000);
}

// Replaces any earlier hint of the peer. A count of zero is allowed, and cases use it to show that
// a hint with nothing unread is passed over.
void unread(HomeListInputs& inputs, const QString& peer, int count, Timestamp latest)
{
    inputs.hints[peer] = store::ContactMessageHint{peer, count, latest};
}

// Reduces items to peers such as "a" or "group:g1", so a failed comparison prints a readable
// order.
QStringList peers(const std::vector<HomeListed>& items)
{
    QStringList out;
    for (const HomeListed& item : items) out << homeConversationPeer(item);
    return out;
}

HomeListInputs sample()
{
    HomeListInputs inputs;
    inputs.contacts = {contact(QStringLiteral("a"), QStringLiteral("Anna")), contact(QStringLiteral("b"), QStringLiteral("Bao")),
                       contact(QStringLiteral("c"), QStringLiteral("Chloé"))};
    inputs.listedGroups = {HomeGroup{QStringLiteral("g1"), QStringLiteral("Hiking Club"), QStringLiteral("active")},
                           HomeGroup{QStringLiteral("g2"), QStringLiteral("Old Hikes"), QStringLiteral("left")}};
    // Both fields hold the same groups, so no case depends on which of them is read.
    inputs.groups = inputs.listedGroups;
    // A QString, not the concatenation: that would point at the literal the lambda has already destroyed.
    inputs.subtitle = [](const Contact& c) -> QString { return QStringLiteral("@") + c.id; };
    return inputs;
}

TEST(HomeConversations, OrderAndSearchFollowActivityOutboxUnreadAndListOrder)
{
    // `what` is printed on failure, `arrange` changes a fresh sample, and `search` is the text as
    // typed, with its case and blanks.
    const struct {
        const char* what;
        std::function<void(HomeListInputs&)> arrange;
        QString search;
        QStringList expected;
    } cases[] = {
        {"no activity keeps contacts then active groups in list order", [](HomeListInputs&) {}, QString(),
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("group:g1")}},
        {"the newest activity leads, the one without sorts last",
         [](HomeListInputs& i) {
             // The group's 10 beats b's 5; a and c have no time and keep their list order behind
             // them.
             i.activity[QStringLiteral("b")] = at(5);
             i.activity[QStringLiteral("group:g1")] = at(10);
         },
         QString(), {QStringLiteral("group:g1"), QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c")}},
        {"a queued message puts its conversation first",
         [](HomeListInputs& i) {
             // c leads because its queued time, 6, is newer than b's 5: the outbox time competes
             // with the others and is no priority of its own.
             i.activity[QStringLiteral("b")] = at(5);
             i.outboxActivity[QStringLiteral("c")] = at(6);
         },
         QString(), {QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("group:g1")}},
        {"the newest unread message counts as activity",
         [](HomeListInputs& i) {
             i.activity[QStringLiteral("b")] = at(5);
             unread(i, QStringLiteral("a"), 2, at(7));
         },
         QString(), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("group:g1")}},
        {"equal activity keeps contacts before groups",
         [](HomeListInputs& i) {
             // Both have time 3, so list order decides and the contact comes before the group,
             // although the group's time was set first.
             i.activity[QStringLiteral("group:g1")] = at(3);
             i.activity[QStringLiteral("c")] = at(3);
         },
         QString(), {QStringLiteral("c"), QStringLiteral("group:g1"), QStringLiteral("a"), QStringLiteral("b")}},
        {"a search ignores case and blanks", [](HomeListInputs&) {}, QStringLiteral("  cHLO "), {QStringLiteral("c")}},
        {"a search reads the subtitle", [](HomeListInputs&) {}, QStringLiteral("@b"), {QStringLiteral("b")}},
        {"a search reads group titles, never an inactive group", [](HomeListInputs&) {}, QStringLiteral("hik"),
         {QStringLiteral("group:g1")}},
        {"nothing matches", [](HomeListInputs&) {}, QStringLiteral("zz"), {}},
    };
    for (const auto& c : cases) {
        // A new sample for each case, so no arrangement leaks into the next.
        HomeListInputs inputs = sample();
        c.arrange(inputs);
        // The direct call and the prepared order must agree. For "hik" the text is in both "Hiking
        // Club" and "Old Hikes", but g2 has been left, so only g1 is expected.
        EXPECT_EQ(peers(homeConversations(inputs, c.search)), c.expected) << c.what;
        EXPECT_EQ(peers(HomeConversationOrder(inputs).conversations(c.search)), c.expected) << c.what << " (prepared)";
    }
}

// Many conversations with times spread over every byte, repeated and before 1970: the order is the plain
// stable sort of each conversation's newest time, for a full list (each time source walked) and for a
// narrow search (each peer looked up).
TEST(HomeConversations, ManyConversationsFollowAPlainStableSortOfTheirNewestTimes)
{
    HomeListInputs inputs;
    // A fixed seed gives the same data on each run, so a failure can be repeated.
    std::uint64_t seed = 7;
    // Unsigned overflow wraps, which this generator relies on. Its low bits repeat after short
    // cycles, so the callers shift them away before use.
    const auto next = [&seed] { return seed = seed * 6364136223846793005ULL + 1442695040888963407ULL; };
    const std::int64_t times[] = {0, -5, 42, std::int64_t(1) << 40, -(std::int64_t(1) << 50), 1'700'000'000'000'000};
    for (int i = 0; i < 600; ++i) {
        const QString id = QStringLiteral("peer-%1").arg(i);
        // Each fiftieth contact gets a "zed" name, 12 of the 600, which makes the second search a
        // narrow one.
        inputs.contacts.append(contact(id, i % 50 == 0 ? QStringLiteral("zed%1").arg(i) : id));
        const std::uint64_t roll = next() >> 33;
        // Adding 0 to 3 micros to a few base times makes many contacts share a time, so the stable
        // order among equals is really tested.
        if (roll % 3 != 0) inputs.activity[id] = Timestamp::fromMicros(times[roll % 6] + std::int64_t(roll % 4));
        // The shifted value is below 2^56; taking 2^54 away puts about a quarter of these times
        // before 1970.
        if (roll % 7 == 0) inputs.outboxActivity[id] = Timestamp::fromMicros(std::int64_t(next() >> 8) - (std::int64_t(1) << 54));
        // The count is 0, 1 or 2, so some hints carry a time that must not be used.
        if (roll % 5 == 0) unread(inputs, id, int(roll % 3), Timestamp::fromMicros(std::int64_t(next() >> 12)));
    }
    for (const QString& search : {QString(), QStringLiteral("zed")}) {
        SCOPED_TRACE(search.toStdString());
        std::vector<std::pair<std::int64_t, QString>> expected;
        for (const Contact& c : inputs.contacts) {
            // No id contains "zed", so testing the start of the username finds the same contacts
            // as a real search.
            if (!search.isEmpty() && !c.username.startsWith(search)) continue;
            // Starting from zero makes a time before 1970 count as no time: an activity of -5
            // gives max(0, -5) = 0, which ties with a contact that has none.
            std::int64_t latest = 0;
            if (inputs.activity.count(c.id)) latest = std::max(latest, inputs.activity.at(c.id).micros());
            if (inputs.outboxActivity.count(c.id)) latest = std::max(latest, inputs.outboxActivity.at(c.id).micros());
            if (inputs.hints.count(c.id) && inputs.hints.at(c.id).unreadCount > 0)
                latest = std::max(latest, inputs.hints.at(c.id).latestAt.micros());
            expected.emplace_back(latest, c.id);
        }
        // Newest first, and the strict comparison leaves equal times in contact order, which the
        // code under test must match.
        std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        QStringList expectedPeers;
        for (const auto& [latest, id] : expected) expectedPeers << id;
        EXPECT_EQ(peers(homeConversations(inputs, search)), expectedPeers);
        EXPECT_EQ(peers(HomeConversationOrder(inputs).conversations(search)), expectedPeers);
    }
}

// One prepared order asked query after query, as a search is typed, answers as the plain search of each
// query does: every length, pairs that occur in names, subtitles and titles, case folding beyond ASCII
// (the micro sign and mu, the Kelvin sign, final sigma, dotted capital I, sharp s), letters outside the
// basic plane, spaces across name and subtitle.
TEST(HomeConversations, APreparedOrderAnswersEveryQueryAsThePlainSearch)
{
    HomeListInputs inputs;
    const QStringList names = {QStringLiteral("Mara"), QStringLiteral("MAMA"), QStringLiteral("Tomás"), QStringLiteral("µ-Team"),
                               QStringLiteral("Μάρκος"), QStringLiteral("ΟΔΥΣΣΕΥΣ"), QStringLiteral("Kelvin \u212A"),
                               QStringLiteral("İpek"), QStringLiteral("Straße"), QString::fromUtf8("\xF0\x90\x90\x80\xF0\x90\x90\x81 Deseret"),
                               QString::fromUtf8("\xF0\x9F\x98\x80 grin"), QStringLiteral("Jonas Ma"), QStringLiteral("Wen"), QString()};
    for (int i = 0; i < names.size(); ++i) {
        const QString id = QStringLiteral("p%1").arg(i);
        inputs.contacts.append(contact(id, names[i].isEmpty() ? id : names[i]));
        // The minute is (i * 7) % 5, so p0, p5 and p10 all get `at(0)` and their list order has to
        // survive the filtering.
        inputs.activity[id] = at(i * 7 % 5);
    }
    inputs.listedGroups = {HomeGroup{QStringLiteral("g1"), QStringLiteral("Mama's Kitchen"), QStringLiteral("active")},
                           HomeGroup{QStringLiteral("g2"), QStringLiteral("ΣΟΦΊΑ"), QStringLiteral("active")},
                           HomeGroup{QStringLiteral("g3"), QStringLiteral("Team µ"), QStringLiteral("left")}};
    inputs.activity[QStringLiteral("group:g1")] = at(3);
    // Mara, p0, becomes "@marp0". `left(3)` counts UTF-16 units, so the Deseret name is cut in the
    // middle of its second letter, which puts half a surrogate pair into the searched text.
    inputs.subtitle = [](const Contact& c) -> QString { return QStringLiteral("@") + c.username.left(3).toLower() + c.id; };
    const QStringList queries = {QStringLiteral("m"), QStringLiteral("ma"), QStringLiteral("MA"), QStringLiteral("mam"),
                                 QStringLiteral("am"), QStringLiteral("a m"), QStringLiteral("ra @"), QStringLiteral("ás"),
                                 QStringLiteral("µ-"), QStringLiteral("μ-"), QStringLiteral("Μ-"), QStringLiteral("\u212A"),
                                 QStringLiteral("n k"), QStringLiteral("in"), QStringLiteral("σσ"), QStringLiteral("ες"),
                                 QStringLiteral("υς"), QStringLiteral("İp"), QStringLiteral("ip"), QStringLiteral("ße"),
                                 QStringLiteral("ss"), QString::fromUtf8("\xF0\x90\x90\xA8"),
                                 QString::fromUtf8("\xF0\x90\x90\x80\xF0\x90\x90\x81"), QString::fromUtf8("\xF0\x9F\x98\x80 g"),
                                 QStringLiteral("@p"), QStringLiteral("p1"), QStringLiteral("'s"), QStringLiteral("σο"),
                                 QStringLiteral("zz"), QStringLiteral("  Ma  "), QStringLiteral(" ")};
    // Built once, outside the loop, so an answer that depended on an earlier query would show up.
    const HomeConversationOrder order(inputs);
    for (const QString& query : queries) {
        SCOPED_TRACE(query.toStdString());
        // "  Ma  " becomes "ma", and a single blank becomes empty, which matches everything.
        const QString q = query.trimmed().toLower();
        QStringList plain;
        // The unfiltered list supplies the order, so this test checks only which items a query
        // keeps and that they stay in that order.
        for (const HomeListed& listed : homeConversations(inputs, QString())) {
            bool matches = true;
            if (!q.isEmpty()) {
                if (const Contact* c = listed.contact()) {
                    const QString subtitle = inputs.subtitle(*c);
                    // The joined text matters only for a query with a space, since any other match
                    // would lie inside one part. "ra @" is in neither "Mara" nor "@marp0" but is
                    // in "mara @marp0". The first two checks fold case: "υς" finds "ΟΔΥΣΣΕΥΣ"
                    // because folding treats final sigma as sigma.
                    matches = c->name().contains(q, Qt::CaseInsensitive) || subtitle.contains(q, Qt::CaseInsensitive)
                              || (q.contains(QLatin1Char(' ')) && (c->name() + QLatin1Char(' ') + subtitle).toLower().contains(q));
                } else {
                    // Titles are lower-cased, not folded, so a final sigma in the query stays
                    // different from a plain one here, unlike in the contact checks.
                    matches = listed.group()->title.toLower().contains(q);
                }
            }
            if (matches) plain << homeConversationPeer(listed);
        }
        EXPECT_EQ(peers(order.conversations(query)), plain);
        EXPECT_EQ(peers(homeConversations(inputs, query)), plain);
    }
}

// The "group:" prefix keeps a group and a contact with the same id apart, in peers as well as in
// route names.
TEST(HomeConversations, RouteNamesAndPeers)
{
    EXPECT_EQ(conversationRouteName(QStringLiteral("a")), QStringLiteral("kavos-conversation:a"));
    EXPECT_EQ(conversationRouteName(homeGroupPeer(QStringLiteral("g1"))), QStringLiteral("kavos-conversation:group:g1"));
    EXPECT_EQ(homeConversationPeer(HomeItem(HomeGroup{QStringLiteral("g1"), {}, {}})), QStringLiteral("group:g1"));
}

TEST(HomeConversations, TheDoubleTapWalksUnreadConversationsFromTheOldest)
{
    // `last` is the peer the walk stands on, empty at its start; an empty `expected` means there
    // is nowhere to go.
    const struct {
        const char* what;
        std::function<void(HomeListInputs&)> arrange;
        std::optional<QString> last;
        std::optional<QString> expected;
    } cases[] = {
        {"nothing unread", [](HomeListInputs&) {}, std::nullopt, std::nullopt},
        {"the oldest newest-unread comes first",
         [](HomeListInputs& i) {
             // a's time, 0, is older than b's 5, so a comes first although b was added first.
             unread(i, QStringLiteral("b"), 1, at(5));
             unread(i, QStringLiteral("a"), 1, at(0));
         },
         std::nullopt, QStringLiteral("a")},
        {"then the next",
         [](HomeListInputs& i) {
             // In the order a, b the step after a is b, the newer one.
             unread(i, QStringLiteral("b"), 1, at(5));
             unread(i, QStringLiteral("a"), 1, at(0));
         },
         QStringLiteral("a"), QStringLiteral("b")},
        {"and round again",
         [](HomeListInputs& i) {
             // b is the end of the walk, so it starts over at a.
             unread(i, QStringLiteral("b"), 1, at(5));
             unread(i, QStringLiteral("a"), 1, at(0));
         },
         QStringLiteral("b"), QStringLiteral("a")},
        {"a last peer read meanwhile starts from the first",
         [](HomeListInputs& i) { unread(i, QStringLiteral("b"), 1, at(5)); }, QStringLiteral("a"), QStringLiteral("b")},
        {"equal times go by peer id",
         [](HomeListInputs& i) {
             // Both have time 1, so "b" comes before "c" by id, not by the order of adding.
             unread(i, QStringLiteral("c"), 1, at(1));
             unread(i, QStringLiteral("b"), 1, at(1));
         },
         std::nullopt, QStringLiteral("b")},
        {"an inactive group or an unknown peer is never chosen",
         [](HomeListInputs& i) {
             // g2 has been left and "stranger" is no contact. Both are older than g1 and have more
             // unread, so they would win if they were not excluded.
             unread(i, QStringLiteral("group:g2"), 3, at(0));
             unread(i, QStringLiteral("stranger"), 3, at(0));
             unread(i, QStringLiteral("group:g1"), 1, at(4));
         },
         std::nullopt, QStringLiteral("group:g1")},
        {"a zero count is no candidate", [](HomeListInputs& i) { unread(i, QStringLiteral("a"), 0, at(0)); }, std::nullopt,
         std::nullopt},
    };
    for (const auto& c : cases) {
        HomeListInputs inputs = sample();
        c.arrange(inputs);
        // Only the peer is returned; the walk's position comes in through `last`, so the cases
        // need no shared state.
        EXPECT_EQ(nextUnreadChatPeer(inputs, c.last), c.expected) << c.what;
    }
}

} // namespace
} // namespace kavo::test
