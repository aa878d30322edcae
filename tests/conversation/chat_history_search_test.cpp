// The history search: the filter's rules, the searched text and the time label, the bounded scan step,
// and the page over a fake history (counts, more results, the range error, read-once expiry, the lock,
// another account, a pick that is no longer there, the typing delay, the conversation's own stamp, and
// the keyboard's way through its controls).
#include "base/async.h"
#include "base/errors.h"
#include "conversation/chat_history_search.h"
#include "conversation/chat_history_search_page.h"
#include "conversation/verad_chat_time.h"
#include "base/loop_turn.h"
#include "tests/conversation/chat_screen_fixture.h"
#include "tests/conversation/conversation_messages.h"
#include "verad/verad_filter_bar.h"
#include "verad/verad_overlay_host.h"
#include "verad/verad_text_field.h"

#include <QAbstractButton>
#include <QApplication>
#include "verad/verad_date_picker.h"
#include <QLabel>
#include <QPushButton>
#include "verad/verad_time_picker.h"
#include <QTest>

namespace kavo::test {
namespace {

using store::ChatHistoryType;

// Tests the history search from the inside out: the filter and text functions on single records,
// then one scan step over a list in memory, then the whole page on a navigator. The page's tests
// feed it through replaced services that count their calls, and let it work by calling run, which
// turns the event loop without moving the clock. Delays and deadlines pass only through advance,
// in milliseconds. A change in the history reaches the page when its stamp is raised and the state
// is notified, in that order. openSearch has to come before the helpers that look into the page.
constexpr std::int64_t kSecond = 1'000'000;

// Counts from the shared start of the conversation, so times in the tests read as small numbers of
// seconds.
Timestamp at(std::int64_t seconds) { return Timestamp::fromMicros(kConversationStart + seconds * kSecond); }

// Makes a record with status "sent". Media is attached only when a file name is given, so a
// picture or video without one has no name to search.
store::MessageRecord named(const QString& id, std::int64_t seconds, MessageKind kind, const QString& body,
                           const QString& fileName = {}, bool readOnce = false, const QString& peer = QStringLiteral("peer"))
{
    auto message = std::make_shared<ChatMessage>(id, peer, false, body, at(seconds), QStringLiteral("sent"), readOnce);
    message->kind = kind;
    if (!fileName.isEmpty()) {
        MediaAttachment media;
        media.originalName = fileName;
        message->media = media;
    }
    return message;
}

// Each refused case breaks one rule and meets the others, so a failure points at that rule.
TEST(ChatHistoryFilterTest, MatchesByVisibilityKindRangeAndTextInThatOrder)
{
    // The messages lie at 100 s and the clock at 3600 s, so a read-once deadline can be put just
    // past now or exactly on it.
    const Timestamp now = at(3600);
    const auto text = named(QStringLiteral("t"), 100, MessageKind::text, QStringLiteral("Meet at the STATION"));
    const auto picture = named(QStringLiteral("p"), 100, MessageKind::image, QString(), QStringLiteral("Holiday_Beach.JPG"));
    const auto accented = named(QStringLiteral("u"), 100, MessageKind::text, QStringLiteral("Treffen ÜBER DEN Flughafen"));
    const auto kelvin = named(QStringLiteral("k"), 100, MessageKind::text, QStringLiteral("my BI\u212AE"));
    const auto recalled = [] {
        // The status is changed on a copy before that copy becomes a record.
        auto m = std::make_shared<ChatMessage>(*named(QStringLiteral("r"), 100, MessageKind::text, QStringLiteral("station")));
        m->status = QStringLiteral("recalled");
        return store::MessageRecord(m);
    }();
    // Its status is "sent" like the others', so the prefix of the id alone keeps it out.
    const auto pending = named(QStringLiteral("pending-1"), 100, MessageKind::text, QStringLiteral("station"));
    const auto readOnce = named(QStringLiteral("o"), 100, MessageKind::text, QStringLiteral("station"), {}, true);
    struct Case {
        const char* name;
        store::MessageRecord message;
        QString query;
        ChatHistoryType type;
        std::optional<Timestamp> from;
        std::optional<Timestamp> untilMinute;
        QHash<QString, Timestamp> deadlines;
        bool matches;
    };
    // For the until bound, add 60 s: a bound of 60 s ends at 120 s and takes the message at 100 s,
    // while one of 40 s ends at exactly 100 s and leaves it out, so the end is exclusive. A
    // deadline works the same way: a message is gone at the deadline itself, not a moment later.
    const Case cases[] = {
        {"text regardless of case", text, QStringLiteral("  station "), ChatHistoryType::all, {}, {}, {}, true},
        {"a picture by its file name", picture, QStringLiteral("beach"), ChatHistoryType::all, {}, {}, {}, true},
        {"a picture is not text", picture, QString(), ChatHistoryType::text, {}, {}, {}, false},
        {"a picture of the image type", picture, QString(), ChatHistoryType::image, {}, {}, {}, true},
        {"a word not there", text, QStringLiteral("airport"), ChatHistoryType::all, {}, {}, {}, false},
        {"a query longer than the text", text, QStringLiteral("meet at the station now"), ChatHistoryType::all, {}, {}, {}, false},
        {"across a word gap", text, QStringLiteral("AT THE st"), ChatHistoryType::all, {}, {}, {}, true},
        {"an accented text by its lower case", accented, QStringLiteral("über den flughafen"), ChatHistoryType::all, {}, {}, {}, true},
        {"an accented query in a plain text", text, QStringLiteral("stätion"), ChatHistoryType::all, {}, {}, {}, false},
        // The long s folds to s but lower-cases to itself, and the Kelvin sign lower-cases to k.
        {"a long s is no s", text, QStringLiteral("\u017Ftation"), ChatHistoryType::all, {}, {}, {}, false},
        {"a Kelvin sign is a k", kelvin, QStringLiteral("bike"), ChatHistoryType::all, {}, {}, {}, true},
        {"a recalled message never", recalled, QString(), ChatHistoryType::all, {}, {}, {}, false},
        {"a pending send never", pending, QString(), ChatHistoryType::all, {}, {}, {}, false},
        {"read-once before its deadline", readOnce, QString(), ChatHistoryType::all, {}, {}, {{"o", at(3601)}}, true},
        {"read-once at its deadline", readOnce, QString(), ChatHistoryType::all, {}, {}, {{"o", now}}, false},
        {"from is inclusive", text, QString(), ChatHistoryType::all, at(100), {}, {}, true},
        {"after the from time only", text, QString(), ChatHistoryType::all, at(101), {}, {}, false},
        // Until 10:15 takes the whole minute: 10:15:40 is in, 10:16:00 is not.
        {"until takes its whole minute", text, QString(), ChatHistoryType::all, {}, at(100 - 40), {}, true},
        {"the next minute is out", text, QString(), ChatHistoryType::all, {}, at(100 - 60), {}, false},
    };
    for (const Case& c : cases) {
        // The filter is built from the raw query, so the outer spaces in "  station " are its job
        // to drop.
        const ChatHistoryFilter filter = ChatHistoryFilter::of(c.query, c.type, c.from, c.untilMinute);
        EXPECT_EQ(filter.matches(*c.message, now, c.deadlines), c.matches) << c.name;
    }
}

// Until stands for its whole minute, so equal bounds still hold a minute of messages. With one
// side open there is nothing to compare and the range is valid.
TEST(ChatHistoryFilterTest, AnEndEqualToTheStartIsValidAndAMinuteEarlierIsNot)
{
    EXPECT_FALSE(historyRangeInvalid(at(600), at(600)));
    EXPECT_TRUE(historyRangeInvalid(at(600), at(540)));
    EXPECT_FALSE(historyRangeInvalid(std::nullopt, at(540)));
    EXPECT_FALSE(historyRangeInvalid(at(600), std::nullopt));
}

// A group message carries JSON and only its "body" is searched; JSON that is broken or has no body
// gives an empty text. A file is searched by its original name and not by its body.
TEST(ChatHistoryTextTest, TheSearchedTextAndTheTimeLabel)
{
    const auto group = [](const QString& body) {
        // The "group:" prefix of the peer marks the record as a group message.
        return named(QStringLiteral("g"), 0, MessageKind::text, body, {}, false, QStringLiteral("group:g1"));
    };
    EXPECT_EQ(historyMessageText(*group(QStringLiteral(R"({"body":"Group hello","x":1})"))), QStringLiteral("Group hello"));
    EXPECT_EQ(historyMessageText(*group(QStringLiteral(R"({"other":"x"})"))), QString());
    EXPECT_EQ(historyMessageText(*group(QStringLiteral("not json"))), QString());
    // Read with the bounds of every JSON from outside: nesting past them is refused, not walked.
    const QString deep = QString(65, QLatin1Char('[')) + QString(65, QLatin1Char(']'));
    // The body itself is well formed, so the empty result comes from the 65 nested arrays beside
    // it.
    EXPECT_EQ(historyMessageText(*group(QStringLiteral(R"({"body":"deep","x":)") + deep + QLatin1Char('}'))), QString());
    EXPECT_EQ(historyMessageText(*named(QStringLiteral("t"), 0, MessageKind::text, QStringLiteral("plain"))), QStringLiteral("plain"));
    EXPECT_EQ(historyMessageText(*named(QStringLiteral("f"), 0, MessageKind::file, QStringLiteral("x"), QStringLiteral("a.pdf"))),
              QStringLiteral("a.pdf"));
    // A video without media has no name, and its body "x" is not used in its place.
    EXPECT_EQ(historyMessageText(*named(QStringLiteral("v"), 0, MessageKind::video, QStringLiteral("x"))), QString());

    // Built in local time and turned into an instant, so the label has to convert back to local
    // time. The 59 seconds are dropped, not rounded up to 09:05.
    const QDateTime local(QDate(2026, 1, 5), QTime(9, 4, 59));
    // The language's date and the message clock, never a raw "2026-01-05 09:04".
    const Timestamp at = Timestamp::fromMillis(local.toMSecsSinceEpoch());
    EXPECT_EQ(veradDateTime(at, AppLanguage::de, true), QStringLiteral("05.01.26 09:04"));
    EXPECT_EQ(veradDateTime(at, AppLanguage::en, true), QStringLiteral("1/5/26 ") + veradMessageClock(QTime(9, 4), AppLanguage::en, true));
}

// A history of n messages of "peer" a second apart, read the way the store reads it.
struct ScanHistory {
    // Kept oldest first, one message a second; store::select does the picking for each query.
    store::MessageList stored;
    int loads = 0;

    explicit ScanHistory(int count)
    {
        // Ids are padded to four digits, as in m0007, so that their order as text is the order in
        // time.
        for (int i = 0; i < count; ++i)
            stored.push_back(named(QStringLiteral("m%1").arg(i, 4, 10, QLatin1Char('0')), i, MessageKind::text,
                                   QStringLiteral("body %1").arg(i)));
    }
    ChatHistoryScan scan(std::function<bool()> current = {})
    {
        ChatHistoryScan scan;
        // The query is taken by value, so the coroutine has its own copy. The lambda refers to
        // this history, which must outlive the scan.
        scan.load = [this](store::ChatHistoryQuery query) -> QCoro::Task<store::MessageWindow> {
            ++loads;
            co_return std::make_shared<const store::MessageList>(store::select(query, stored));
        };
        scan.isCurrent = std::move(current);
        return scan;
    }
};

// Runs one step to its end; waitFor turns an event loop while the scan yields. None means that the
// step was overtaken.
std::optional<ChatHistorySearchBatch> runScan(ScanHistory& history, const QString& query, int limit,
                                              std::optional<store::ChatHistoryCursor> cursor = {},
                                              std::function<bool()> current = {})
{
    return QCoro::waitFor(scanChatHistory(std::move(cursor), history.scan(std::move(current)),
                                          ChatHistoryFilter::of(query, ChatHistoryType::all, {}, {}), QStringLiteral("peer"), limit));
}

// A step is bounded so that a query without matches cannot walk a long history in one go. The
// cursor names the oldest message read, and the next step goes on with the ones before it.
TEST(ChatHistoryScanTest, AStepReadsAtMostEightWindowsAndResumesFromItsCursor)
{
    ScanHistory history(1000);
    // Nothing matches: eight windows of 80, the start not reached, the cursor at the oldest read.
    const auto none = runScan(history, QStringLiteral("airport"), 80);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->matches.empty());
    EXPECT_FALSE(none->reachedStart);
    EXPECT_EQ(history.loads, 8);
    ASSERT_TRUE(none->cursor);
    // Eight windows of 80 are 640 messages, m0999 down to m0360.
    EXPECT_EQ(none->cursor->id, QStringLiteral("m0360"));
    // The next step reads the remaining 360 and reaches the start.
    const auto rest = runScan(history, QStringLiteral("airport"), 80, none->cursor);
    ASSERT_TRUE(rest);
    EXPECT_TRUE(rest->reachedStart);
    // The 360 left fill four windows of 80; the fifth holds 40, and a window that is not full
    // means the start is reached.
    EXPECT_EQ(history.loads, 8 + 5);

    // An empty query fills the limit from one window, newest first.
    const auto all = runScan(history, QString(), 80);
    ASSERT_TRUE(all);
    ASSERT_EQ(all->matches.size(), 80u);
    EXPECT_EQ(all->matches.front()->id, QStringLiteral("m0999"));
    EXPECT_EQ(all->matches.back()->id, QStringLiteral("m0920"));
    // The limit was met before the start was, so older messages may remain.
    EXPECT_FALSE(all->reachedStart);
}

// An overtaken step must give none and not a partial batch, which a caller could take for a real
// result.
TEST(ChatHistoryScanTest, AStepOvertakenGivesNoneAndALimitBelowOneIsAnArgumentError)
{
    ScanHistory history(500);
    int asked = 0;
    // The fourth question is answered with no. A full step over 500 messages would need seven
    // windows, so at most two loads show that it stopped early.
    EXPECT_FALSE(runScan(history, QStringLiteral("airport"), 80, {}, [&] { return ++asked < 4; }));
    EXPECT_LE(history.loads, 2);
    // A coroutine lambda reads its captures from the lambda object, so this one is kept in a
    // variable that lives until waitFor returns.
    const auto refused = [&history]() -> QCoro::Task<QString> {
        try {
            (void)co_await scanChatHistory({}, history.scan(), ChatHistoryFilter::of(QString(), ChatHistoryType::all, {}, {}),
                                           QStringLiteral("peer"), 0);
        } catch (const ArgumentError& error) {
            co_return QString::fromStdString(error.message());
        }
        co_return QString();
    };
    EXPECT_EQ(QCoro::waitFor(refused()), QStringLiteral("resultLimit"));
}

// Puts counting fakes in place of the services for loading, stamps and purging, and opens the real
// page over them. The messages themselves come from the history of the base fixture.
class HistorySearchPageTest : public ChatScreenTest {
protected:
    HistorySearchPageTest()
    {
        services_->searchHistory = [this](QString conversation, store::ChatHistoryQuery query,
                                          store::MessageWindow known) -> QCoro::Task<store::MessageWindow> {
            // Counted before the failure, so a load that throws is counted as well.
            ++searchLoads;
            // Thrown inside the coroutine, so it reaches the page where it awaits the load, as a
            // failure of the store would.
            if (searchFails) throw StateError("The database is closed");
            store::MessageWindow window = co_await history.load(std::move(query), std::move(known));
            (void)conversation;
            co_return window;
        };
        services_->historyStamp = [this](const QString& conversation) {
            // A conversation not in the map yet starts at 0.
            return store::HistoryStamp{0, stamps[conversation]};
        };
        services_->purgeExpiredReadDeleteMessages = [this]() -> QCoro::Task<void> {
            ++purges;
            co_return;
        };
    }

    // A search still open resumes with no pick a turn after its navigator goes: it lands while this test lives.
    ~HistorySearchPageTest() override
    {
        // The window goes first, which ends an open search, and settle then lets its coroutine
        // finish while the members it writes still exist.
        window.reset();
        settle();
    }

    // Opens the page in a new window, lets the push end and runs the first scan. It may be called
    // again in one test: the old window is destroyed, and references to the earlier page with it.
    ChatHistorySearchPage& openSearch(store::MessageList known = {})
    {
        window = std::make_unique<QWidget>();
        window->resize(480, 900);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new VeradNavigator(window.get());
        layout->addWidget(navigator);
        showExposed(*window);
        (void)navigator->pushPage(new QWidget, QStringLiteral("first"));
        navigator->finishTransition();
        const ScreenContext context{*state, clock, *navigator, {}};
        // Cleared for a second call, so a result of an earlier search is not taken for this one's.
        picked.reset();
        closed = false;
        // Started without waiting, because the call ends only when the page closes. The lambda
        // captures nothing and takes all it needs as parameters: the lambda object is gone after
        // this statement, while the parameters live on in the coroutine's frame.
        fireAndForget(
            [](HistorySearchPageTest* test, ScreenContext context, store::MessageList known) -> QCoro::Task<void> {
                test->picked = co_await openChatHistorySearch(nullptr, context, test->services_, QStringLiteral("peer"),
                                                              std::move(known));
                test->closed = true;
            }(this, context, std::move(known)),
            "the search page");
        // A page transition that paints frames before it ends, as a real push does.
        if (framesInTransition)
            for (int frame = 0; frame < 3; ++frame) {
                QCoreApplication::processEvents();
                VeradFrames::pump();
            }
        navigator->finishTransition();
        page = qobject_cast<ChatHistorySearchPage*>(navigator->currentPage());
        run();
        return *page;
    }
    // To be set before openSearch, which reads it during the push.
    bool framesInTransition = false;

    // Until the scan runs out: its yields are real event-loop turns.
    void run()
    {
        // The number of rounds is fixed, so a scan that restarts without end fails a check and
        // does not hang the test. The clock stands still here, so a typing delay does not run out.
        for (int round = 0; round < 200; ++round) {
            QCoreApplication::processEvents();
            VeradFrames::pump();
        }
    }

    // Read from the results the page holds, in its order; shown looks at the widgets instead.
    QStringList resultIds() const
    {
        QStringList ids;
        for (const store::MessageRecord& message : page->results()) ids << message->id;
        return ids;
    }

    // Null when the page has no such child of that type.
    template <class W = QWidget>
    W* find(const QString& key) const
    {
        return page->findChild<W*>(key);
    }

    // Asks whether the widget would be visible with the page, so a missing widget and a hidden one
    // both count as not shown.
    bool shown(const QString& key) const
    {
        const QWidget* widget = find(key);
        return widget && widget->isVisibleTo(page);
    }

    std::map<QString, std::uint64_t> stamps{{QStringLiteral("peer"), 1}};
    int searchLoads = 0;
    int purges = 0;
    bool searchFails = false;
    ChatHistorySearchPage* page = nullptr;
    std::optional<QString> picked;
    bool closed = false;
};

// Results come in steps of 80, and the count keeps its plus sign until a step reaches the start.
TEST_F(HistorySearchPageTest, AnEmptyQueryListsEveryVisibleMessageNewestFirstEightyAtATime)
{
    storeMessages(200);
    // The newest message of all, yet not listed, as its id marks a send still pending; the first
    // result below is m199.
    history.add(message(QStringLiteral("pending-9"), true, 500, QStringLiteral("sending")));
    ChatHistorySearchPage& search = openSearch();
    ASSERT_EQ(search.results().size(), 80u);
    EXPECT_EQ(resultIds().front(), QStringLiteral("m199"));
    EXPECT_EQ(search.countText(), QStringLiteral("80+ results"));
    EXPECT_TRUE(shown(QStringLiteral("history-more")));
    EXPECT_TRUE(shown(QStringLiteral("history-result-m199")));
    EXPECT_EQ(purges, 1); // a fresh scan purges first

    QTest::mouseClick(find<QAbstractButton>(QStringLiteral("history-more")), Qt::LeftButton);
    run();
    ASSERT_EQ(search.results().size(), 160u);
    search.moreResults();
    run();
    // The third step finds just the 40 left, so the start is known to be reached and the plus sign
    // goes.
    EXPECT_EQ(search.results().size(), 200u);
    EXPECT_EQ(resultIds().back(), QStringLiteral("m000"));
    EXPECT_EQ(search.countText(), QStringLiteral("200 results"));
    EXPECT_FALSE(shown(QStringLiteral("history-more")));
    EXPECT_FALSE(shown(QStringLiteral("history-no-results")));
}

TEST_F(HistorySearchPageTest, AnEmptyConversationSaysAtOnceThatNothingMatches)
{
    ChatHistorySearchPage& search = openSearch();
    EXPECT_TRUE(search.results().empty());
    // The first window comes back empty, so the start is reached without asking for more.
    EXPECT_TRUE(search.reachedStart());
    EXPECT_EQ(search.countText(), QStringLiteral("0 results"));
    EXPECT_FALSE(shown(QStringLiteral("history-more")));
    EXPECT_TRUE(shown(QStringLiteral("history-no-results")));
}

TEST_F(HistorySearchPageTest, ThePageSearchesOnceItIsSeenAfterThePushesFramesPainted)
{
    storeMessages(3);
    // Has to be set before the page opens, as the push happens inside openSearch.
    framesInTransition = true;
    ChatHistorySearchPage& search = openSearch();
    EXPECT_TRUE(search.reachedStart());
    EXPECT_EQ(search.countText(), QStringLiteral("3 results"));
    EXPECT_FALSE(shown(QStringLiteral("history-more")));
}

// One match is counted in the form for one, more in the form for more (the other languages' forms are the
// text tables' own test).
TEST_F(HistorySearchPageTest, TheCountTakesTheFormForOneAndForMore)
{
    history.add(message(QStringLiteral("m1"), false, 1));
    EXPECT_EQ(openSearch().countText(), QStringLiteral("1 result"));
    // The new message is added to the same history, and the second openSearch builds a fresh page
    // that counts both.
    history.add(message(QStringLiteral("m2"), false, 2));
    ChatHistorySearchPage& search = openSearch();
    ASSERT_TRUE(search.reachedStart());
    EXPECT_EQ(search.countText(), QStringLiteral("2 results"));
}

// A fresh scan purges first. If the notice from that purge started another fresh scan, that one
// would purge again, and the page would never settle.
TEST_F(HistorySearchPageTest, APurgeThatChangesTheStateDoesNotRestartTheStepThatRunsIt)
{
    // The real purge tells the state that messages changed, a turn later, before the first version is read.
    services_->purgeExpiredReadDeleteMessages = [this]() -> QCoro::Task<void> {
        ++purges;
        // The notice comes a turn later, while the page is still waiting for the purge.
        co_await kavo::nextLoopTurn();
        notifyState();
    };
    ChatHistorySearchPage& search = openSearch();
    EXPECT_TRUE(search.reachedStart());
    EXPECT_EQ(search.countText(), QStringLiteral("0 results"));
    EXPECT_TRUE(shown(QStringLiteral("history-no-results")));
    EXPECT_FALSE(shown(QStringLiteral("history-more")));
    // One repeat is allowed, a loop is not.
    EXPECT_LE(purges, 2);
}

TEST_F(HistorySearchPageTest, AnUnavailableConversationShowsNothingAndSearchesNothing)
{
    storeMessages(5);
    bool gone = false;
    // Read through the flag, so the conversation can become unavailable while the page is open.
    services_->conversationUnavailable = [&gone](const QString& conversation) {
        return gone && conversation == QLatin1String("peer");
    };
    ChatHistorySearchPage& search = openSearch();
    ASSERT_EQ(search.results().size(), 5u);
    // The conversation becomes unavailable (a group left or archived): the page drops what it held.
    gone = true;
    notifyState();
    run();
    EXPECT_TRUE(search.results().empty());
    // Taken after the page has dropped its results, so that any later load shows up as a
    // difference.
    const int loads = searchLoads;
    search.moreResults();
    run();
    EXPECT_EQ(searchLoads, loads);
    EXPECT_FALSE(shown(QStringLiteral("history-result-m004")));
}

// A first window that is exactly full cannot tell whether anything lies before it, so the page
// must offer more. The next step costs one load, comes back empty and settles the count at 80.
TEST_F(HistorySearchPageTest, ExactlyEightyMessagesCountWithThePlusUntilTheNextStepFindsTheStart)
{
    storeMessages(80);
    ChatHistorySearchPage& search = openSearch();
    EXPECT_EQ(search.countText(), QStringLiteral("80+ results"));
    EXPECT_TRUE(shown(QStringLiteral("history-more")));
    const int loadsBefore = searchLoads;
    search.moreResults();
    run();
    EXPECT_EQ(searchLoads, loadsBefore + 1);
    EXPECT_EQ(search.countText(), QStringLiteral("80 results"));
    EXPECT_TRUE(search.reachedStart());
    EXPECT_FALSE(shown(QStringLiteral("history-more")));
}

// The results are emptied with the first key, but the store is not read until the typing has
// rested for 180 ms.
TEST_F(HistorySearchPageTest, TypingWaitsOneHundredEightyMillisecondsAndANoMatchSaysSo)
{
    storeMessages(30);
    ChatHistorySearchPage& search = openSearch();
    ASSERT_EQ(search.results().size(), 30u);
    const int loadsBefore = searchLoads;
    search.queryField()->setFocus();
    // Typed in upper case against bodies in lower case, so the match has to ignore case.
    QTest::keyClicks(search.queryField(), QStringLiteral("M02"));
    run();
    EXPECT_TRUE(search.results().empty()); // emptied at once
    EXPECT_TRUE(search.searching());
    // Nothing held yet is no count: never "0+ results" while the search runs.
    EXPECT_EQ(search.countText(), QStringLiteral("Searching messages"));
    EXPECT_EQ(searchLoads, loadsBefore);
    // One millisecond short of the delay nothing may be read; the next millisecond starts the
    // search.
    advance(179);
    run();
    EXPECT_EQ(searchLoads, loadsBefore);
    advance(1);
    run();
    // "text m020" … "text m029", matched regardless of case.
    EXPECT_EQ(search.results().size(), 10u);
    EXPECT_TRUE(shown(QStringLiteral("history-query-clear")));
    EXPECT_TRUE(shown(QStringLiteral("history-clear-filters")));

    // Added to what is there, so the query is now "M02x".
    QTest::keyClicks(search.queryField(), QStringLiteral("x"));
    advance(180);
    run();
    EXPECT_TRUE(search.results().empty());
    EXPECT_TRUE(shown(QStringLiteral("history-no-results")));
    EXPECT_EQ(find<QLabel>(QStringLiteral("history-no-results"))->text(), QStringLiteral("No matching messages"));

    QTest::mouseClick(find<QAbstractButton>(QStringLiteral("history-query-clear")), Qt::LeftButton);
    // No advance is needed here: clearing the query searches at once, without the typing delay.
    run();
    EXPECT_EQ(search.results().size(), 30u);
    EXPECT_FALSE(shown(QStringLiteral("history-query-clear")));
}

TEST_F(HistorySearchPageTest, AnEndBeforeTheStartShowsTheErrorAndNoResults)
{
    storeMessages(10);
    ChatHistorySearchPage& search = openSearch();
    // Equal bounds are valid, as until takes its whole minute.
    search.setRange(start.plusMicros(5 * kSecond), start.plusMicros(5 * kSecond));
    run();
    EXPECT_FALSE(shown(QStringLiteral("history-range-error")));
    // m005 … m009: from its second on; the end minute holds them all.
    EXPECT_EQ(search.results().size(), 5u);

    const int loadsBefore = searchLoads;
    // Until lies one minute before from, the smallest step that the minute clock can be wrong by.
    search.setRange(start.plusMicros(5 * kSecond), start.plusMicros(5 * kSecond - 60 * kSecond));
    run();
    EXPECT_TRUE(shown(QStringLiteral("history-range-error")));
    EXPECT_EQ(find<QLabel>(QStringLiteral("history-range-error"))->text(), QStringLiteral("End must be after start."));
    EXPECT_TRUE(search.results().empty());
    // An invalid range is refused before the store is read.
    EXPECT_EQ(searchLoads, loadsBefore);
    EXPECT_FALSE(shown(QStringLiteral("history-more")));
    // With the error shown, neither "no matches" nor "more" appears, as nothing was searched.
    EXPECT_FALSE(shown(QStringLiteral("history-no-results")));

    QTest::mouseClick(find<QAbstractButton>(QStringLiteral("history-clear-filters")), Qt::LeftButton);
    run();
    EXPECT_EQ(search.results().size(), 10u);
    EXPECT_FALSE(search.from());
}

// Accepting the date leads on to the time, and the bound is set after both. Going back from the
// first step leaves the bound unset.
TEST_F(HistorySearchPageTest, TheBoundIsChosenWithADateThenATimeStepAndACancelChangesNothing)
{
    storeMessages(3);
    ChatHistorySearchPage& search = openSearch();
    const auto overlay = [this] {
        // Looked up anew on each call, because the top overlay changes between the steps and there
        // may be no host at all.
        VeradOverlayHost* host = VeradOverlayHost::find(window.get());
        return host ? host->topModal() : nullptr;
    };
    QTest::mouseClick(find<QAbstractButton>(QStringLiteral("history-from")), Qt::LeftButton);
    run();
    ASSERT_NE(overlay(), nullptr);
    EXPECT_EQ(overlay()->objectName(), QStringLiteral("history-date-picker"));
    overlay()->findChild<VeradDatePicker*>(QStringLiteral("history-date-calendar"))->setSelectedDate(QDate(2025, 12, 31));
    QTest::mouseClick(overlay()->findChild<QPushButton*>(QStringLiteral("history-date-ok")), Qt::LeftButton);
    run();
    ASSERT_NE(overlay(), nullptr);
    EXPECT_EQ(overlay()->objectName(), QStringLiteral("history-time-picker"));
    overlay()->findChild<VeradClockField*>(QStringLiteral("history-time-hour"))->setValue(10);
    overlay()->findChild<VeradClockField*>(QStringLiteral("history-time-minute"))->setValue(15);
    QTest::mouseClick(overlay()->findChild<QPushButton*>(QStringLiteral("history-time-ok")), Qt::LeftButton);
    advance(400);
    run();
    // The pickers speak local time, so the expected instant is built from a local date and time.
    const QDateTime chosen(QDate(2025, 12, 31), QTime(10, 15));
    ASSERT_TRUE(search.from());
    EXPECT_EQ(*search.from(), Timestamp::fromMillis(chosen.toMSecsSinceEpoch()));
    EXPECT_TRUE(shown(QStringLiteral("history-from-clear")));

    QTest::mouseClick(find<QAbstractButton>(QStringLiteral("history-until")), Qt::LeftButton);
    run();
    ASSERT_NE(overlay(), nullptr);
    overlay()->back();
    advance(400);
    run();
    // No date was accepted, so there is no bound, and no time step follows the cancelled one.
    EXPECT_FALSE(search.until());
    EXPECT_EQ(overlay(), nullptr);
}

// No change is notified in this test: the page has to watch the deadline by its own clock.
TEST_F(HistorySearchPageTest, AReadOnceResultGoesAtItsDeadlineWhileThePageStaysOpen)
{
    storeMessages(3);
    history.add(message(QStringLiteral("once"), false, 10, QStringLiteral("sent"), true));
    // Set on the clock the page uses, 30 s ahead; 29,999 ms keep the message and one more removes
    // it.
    reads.deadlines[QStringLiteral("once")] = clock.now().plusMicros(30 * kSecond);
    ChatHistorySearchPage& search = openSearch();
    ASSERT_TRUE(resultIds().contains(QStringLiteral("once")));
    advance(29'999);
    run();
    EXPECT_TRUE(resultIds().contains(QStringLiteral("once")));
    advance(1);
    run();
    EXPECT_FALSE(resultIds().contains(QStringLiteral("once")));
    EXPECT_EQ(search.results().size(), 3u);
    EXPECT_FALSE(shown(QStringLiteral("history-result-once")));
}

// Locking empties the page but leaves it open, so that after unlocking it lists the conversation
// again. A changed session token ends the page instead, with no pick.
TEST_F(HistorySearchPageTest, LockingClearsTheQueryAndResultsAndAnotherAccountPopsThePage)
{
    storeMessages(5);
    ChatHistorySearchPage& search = openSearch();
    QTest::keyClicks(search.queryField(), QStringLiteral("m00"));
    advance(180);
    run();
    // The query matches all of m000 to m004, so the empty results further down come from the lock
    // and not from the filter.
    ASSERT_EQ(search.results().size(), 5u);
    // Both values are needed for a locked state: the lock is switched on and not opened.
    state->lock().appLockEnabled = true;
    state->lock().unlocked = false;
    notifyState(StateSlice::lock);
    run();
    EXPECT_TRUE(search.results().empty());
    EXPECT_TRUE(search.queryField()->text().isEmpty());
    EXPECT_FALSE(closed);

    state->lock().unlocked = true;
    notifyState(StateSlice::lock);
    run();
    EXPECT_EQ(search.results().size(), 5u); // back with an empty query

    state->session().token = QStringLiteral("another-token");
    notifyState(StateSlice::session);
    run();
    // The pop is carried to its end first, and run then lets the waiting coroutine take the
    // result.
    navigator->finishTransition();
    run();
    EXPECT_TRUE(closed);
    EXPECT_FALSE(picked);
    EXPECT_EQ(navigator->depth(), 1);
}

// A pick is checked against the history before the page closes with it, since a listed row can be
// out of date.
TEST_F(HistorySearchPageTest, APickClosesWithTheIdAndOneRecalledMeanwhileIsNoLongerAvailable)
{
    storeMessages(5);
    ChatHistorySearchPage& search = openSearch();
    // Recalled after it was listed.
    std::erase_if(history.stored, [](const store::MessageRecord& m) { return m->id == u"m002"; });
    run(); // no state change was told: the row stands
    ASSERT_TRUE(shown(QStringLiteral("history-result-m002")));
    QTest::mouseClick(find(QStringLiteral("history-result-m002")), Qt::LeftButton);
    run();
    EXPECT_FALSE(closed);
    // The page stays open with the error, so the user can retry or choose another message.
    ASSERT_TRUE(search.error());
    EXPECT_EQ(*search.error(), QStringLiteral("This message is no longer available."));
    EXPECT_TRUE(shown(QStringLiteral("retrySend")));

    // A pick waits for the retry that clears the error.
    fireAndForget(search.select(QStringLiteral("m003")), "the pick");
    run();
    EXPECT_FALSE(closed);
    QTest::mouseClick(find<QAbstractButton>(QStringLiteral("retrySend")), Qt::LeftButton);
    run();
    EXPECT_FALSE(search.error());
    fireAndForget(search.select(QStringLiteral("m003")), "the pick");
    run();
    navigator->finishTransition();
    run();
    EXPECT_TRUE(closed);
    // The coroutine started in openSearch has resumed with the id of the pick.
    EXPECT_EQ(picked, QStringLiteral("m003"));
}

// A failed reload must not cost the user the list already on screen: the error appears beside the
// five results.
TEST_F(HistorySearchPageTest, AStoreFailureShowsItsTextWithARetryAndKeepsTheResults)
{
    storeMessages(5);
    ChatHistorySearchPage& search = openSearch();
    searchFails = true;
    // Without a new stamp the notice would not make the page read again, and the failure would not
    // be met.
    stamps[QStringLiteral("peer")] = 2;
    notifyState();
    run();
    ASSERT_TRUE(search.error());
    EXPECT_TRUE(shown(QStringLiteral("history-error")));
    EXPECT_EQ(search.results().size(), 5u);
    searchFails = false;
    QTest::mouseClick(find<QAbstractButton>(QStringLiteral("retrySend")), Qt::LeftButton);
    run();
    EXPECT_FALSE(search.error());
    EXPECT_FALSE(shown(QStringLiteral("history-error")));
}

// A scan restarts when the stamp of its own conversation changes. If any notice restarted it,
// steady traffic elsewhere would keep it from ever reaching the start.
TEST_F(HistorySearchPageTest, OnlyThisConversationsStampRestartsTheScan)
{
    // 1000 messages in windows of 80 take 13 reads, more than the eight of one step, so the scan
    // is still under way when the notices arrive.
    storeMessages(1000);
    ChatHistorySearchPage& search = openSearch();
    search.queryField()->setText(QStringLiteral("nowhere"));
    search.clearFilters(); // an input change restarts
    QTest::keyClicks(search.queryField(), QStringLiteral("nowhere"));
    // Ends the typing delay, so the scan starts now and runs alongside the loop below.
    advance(180);
    // Messages keep arriving in another conversation while the scan runs: it still reaches the start.
    for (int round = 0; round < 400 && !search.reachedStart(); ++round) {
        ++stamps[QStringLiteral("other")];
        notifyState();
        QCoreApplication::processEvents();
    }
    run();
    EXPECT_TRUE(search.reachedStart());
    EXPECT_TRUE(search.results().empty());
    // Taken once the scan is at rest, so a higher count afterwards can only come from the restart.
    const int loadsBefore = searchLoads;
    // A change of this conversation starts again from the newest end.
    ++stamps[QStringLiteral("peer")];
    notifyState();
    run();
    // The restart reads the history anew and again reaches the start.
    EXPECT_GT(searchLoads, loadsBefore);
    EXPECT_TRUE(search.reachedStart());
}

TEST_F(HistorySearchPageTest, TheChipsAndButtonsAreInTheTabOrderAndAChipChoosesTheType)
{
    storeMessages(4);
    history.add(message(QStringLiteral("zz"), false, 50));
    ChatHistorySearchPage& search = openSearch();
    // Only from is set, so its clear button is expected in the tab order and none for until.
    search.setRange(start, std::nullopt); // the range rows and the clear buttons show
    run();
    search.queryField()->setFocus();
    QStringList reached;
    // More steps than the ten names checked below, which leaves room for other controls in
    // between.
    for (int step = 0; step < 14; ++step) {
        QWidget* now = QApplication::focusWidget();
        if (now) reached << now->objectName();
        // With no widget in focus the key goes to the window, so the walk can go on.
        QTest::keyClick(now ? now : window.get(), Qt::Key_Tab);
    }
    for (const char* key : {"history-query", "history-type-all", "history-type-text", "history-type-image",
                            "history-type-video", "history-range-toggle", "history-from", "history-from-clear",
                            "history-until", "history-clear-filters"})
        EXPECT_TRUE(reached.contains(QLatin1String(key))) << key << " " << reached.join(QLatin1Char(',')).toStdString();
    auto* chip = find<QAbstractButton>(QStringLiteral("history-type-image"));
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->accessibleName(), QStringLiteral("Photos"));
    chip->setFocus();
    // Space presses the focused chip, so the type can be chosen without a mouse.
    QTest::keyClick(chip, Qt::Key_Space);
    run();
    EXPECT_TRUE(search.results().empty()); // no pictures
    EXPECT_TRUE(shown(QStringLiteral("history-no-results")));
}

} // namespace
} // namespace kavo::test
