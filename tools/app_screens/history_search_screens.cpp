// The history search page's screens: results with their count, tiles and chips over a conversation of
// texts, pictures, a video, a file and a call; one match; and a range whose end lies before its start.
#include "app_screens_fixture.h"

#include "base/async.h"
#include "conversation/chat_history_search_page.h"
#include "conversation/conversation_page.h"
#include "conversation/direct_conversation.h"
#include "conversation/chat_screen_routes.h"
#include "conversation/direct_chat_menu.h"
#include "home/home_views.h"
#include "conversation/chat_screen_services.h"
#include "entry/app_features.h"
#include "entry/kavo_private_chat_app.h"
#include "home/home_conversation_pane.h"
#include "model/chat_message.h"
#include "model/media_attachment.h"
#include "session/app_state.h"
#include "session/contact_key_pins.h"
#include "session/screen_context.h"
#include "store/local_store.h"
#include "verad/verad_navigator.h"
#include "verad/verad_text_field.h"

#include <QDateTime>
#include <QElapsedTimer>


using namespace kavo;

namespace app_screens {
namespace {

struct Kept {
    const char* id;
    bool fromMe;
    MessageKind kind;
    const char* text; // the body of a text, the file name of a medium
    int minutesAgo;
};

void storeHistory(KavoPrivateChatApp& root, const QString& peer)
{
    static const Kept kept[] = {
        {"s1", false, MessageKind::text, "Which platform does the station train leave from?", 60 * 30},
        {"s2", true, MessageKind::image, "station_map.jpg", 60 * 29},
        {"s3", false, MessageKind::text, "Meet me at the station café at half past eight.", 60 * 26},
        {"s4", true, MessageKind::file, "station-timetable.pdf", 60 * 5},
        {"s5", false, MessageKind::video, "station_arrival.mp4", 60 * 4},
        {"s6", true, MessageKind::text, "I'm at the station now, by the clock.", 45},
        {"s7", false, MessageKind::text, "The station is packed today!", 12},
    };
    store::LocalStore& store = root.features()->keyPins().store();
    const Timestamp now = root.state().clock().now();
    for (const Kept& k : kept) {
        const bool media = k.kind != MessageKind::text;
        ChatMessage message(QString::fromUtf8(k.id), peer, k.fromMe, media ? QString() : QString::fromUtf8(k.text),
                            now.plusMillis(-60'000LL * k.minutesAgo), k.fromMe ? QStringLiteral("sent") : QStringLiteral("received"),
                            false);
        message.kind = k.kind;
        if (media) {
            MediaAttachment attachment;
            attachment.kind = k.kind;
            attachment.originalName = QString::fromUtf8(k.text);
            message.media = attachment;
        }
        QCoro::waitFor(store.messages().saveMessage(message));
    }
}

ChatHistorySearchPage* searchOf(KavoPrivateChatApp& root) { return root.findChild<ChatHistorySearchPage*>(); }

// The conversation pushed as a page, then its menu's search choice.
void openSearch(KavoPrivateChatApp& root, bool withHistory = true)
{
    signIn(root, false);
    if (withHistory) storeHistory(root, QStringLiteral("c0"));
    settle();
    static std::shared_ptr<ChatScreenServices> services;
    services = std::make_shared<ChatScreenServices>(*root.chatServices());
    services->chatDetails = [](QWidget*, Contact) -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("search"); };
    conversation::registerRoutes(HomeViews::of(root.state()), services);
    const ScreenContext context{root.state(), root.state().clock(), *root.navigator(), {}};
    openHomeConversation(root.navigator(), context, HomeItem(root.state().contacts().contacts.front()));
    settle();
    root.navigator()->finishTransition();
    settle();
    if (ConversationPage* chat = root.findChild<ConversationPage*>()) fireAndForget(chat->face<DirectConversation>().menu().showChatDetails(), "the conversation menu");
    settle();
    root.navigator()->finishTransition();
    settle();
}

// Today's local minute at the hour, as a bound.
Timestamp todayAt(KavoPrivateChatApp& root, int daysBack, int hour)
{
    const QDate day = QDateTime::fromMSecsSinceEpoch(root.state().clock().now().micros() / 1000).toLocalTime().date().addDays(-daysBack);
    return Timestamp::fromMillis(QDateTime(day, QTime(hour, 0)).toMSecsSinceEpoch());
}

// The search opened over the stored history with the query typed (from two o'clock today when ranged),
// once its scan has run.
void searchFor(KavoPrivateChatApp& root, const QString& query, bool ranged)
{
    openSearch(root);
    ChatHistorySearchPage* search = searchOf(root);
    if (!search) return;
    search->queryField()->insert(query); // as typed
    if (ranged) search->setRange(todayAt(root, 2, 0), std::nullopt);
    // The typing pause runs on the real clock: wait for the scan it starts to reach the start.
    QElapsedTimer waited;
    waited.start();
    do settle();
    while (searchOf(root) == search && (search->searching() || !search->reachedStart()) && waited.elapsed() < 3000);
    for (int round = 0; round < 4; ++round) settle();
}

} // namespace

void addHistorySearchScreens(std::map<QString, Fixture>& fixtures)
{
    fixtures.emplace(QStringLiteral("history-search"), Fixture{{900, 860}, [](KavoPrivateChatApp& r) {
                         searchFor(r, QStringLiteral("station"), true);
                     }});
    // One match, counted in the form for one (from a start date, so the scan reaches its start in the wait).
    fixtures.emplace(QStringLiteral("history-search-one"), Fixture{{900, 760}, [](KavoPrivateChatApp& r) {
                         searchFor(r, QStringLiteral("packed"), true);
                     }});
    fixtures.emplace(QStringLiteral("history-search-empty"), Fixture{{900, 760}, [](KavoPrivateChatApp& r) {
                         // A conversation with nothing stored, searched with no text.
                         openSearch(r, false);
                         ChatHistorySearchPage* search = searchOf(r);
                         // The scan reads the real store on its worker: wait for it.
                         QElapsedTimer waited;
                         waited.start();
                         do settle();
                         while (search && searchOf(r) == search && !search->reachedStart() && waited.elapsed() < 3000);
                         for (int round = 0; round < 4; ++round) settle();
                     }});
    fixtures.emplace(QStringLiteral("history-search-range-error"), Fixture{{900, 760}, [](KavoPrivateChatApp& r) {
                         openSearch(r);
                         ChatHistorySearchPage* search = searchOf(r);
                         if (!search) return;
                         search->setRange(todayAt(r, 0, 10), todayAt(r, 0, 9));
                         for (int round = 0; round < 10; ++round) settle();
                     }});
}

} // namespace app_screens
