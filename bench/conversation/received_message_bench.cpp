// BM_ApplyOneReceivedMessage: an open conversation page over a 10,000-message history receives one message
// on the store's change stream, up to its row shown and the read pass done; beside it BM_ListModelInsertFloor:
// one row inserted into a QStandardItemModel of 10,000 rows. Both grow by one row per iteration over the
// same count of iterations.
#include <benchmark/benchmark.h>

#include "bench_root_scope.h"
#include "base/clock.h"
#include "conversation/conversation_page.h"
#include "conversation/direct_conversation.h"
#include "conversation/chat_screen_services.h"
#include "model/chat_message.h"
#include "platform/memory_secret_store.h"
#include "platform/preferences.h"
#include "scratch_folder.h"
#include "session/app_state.h"
#include "session/screen_context.h"
#include "store/history_select.h"
#include "store/history_stream.h"
#include "verad/verad_frames.h"
#include "verad/verad_navigator.h"

#include <QApplication>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <memory>

namespace {

using namespace kavo;

constexpr int kHistory = 10'000;
constexpr int kReceived = 300;
const Timestamp kStart = Timestamp::fromMicros(1'767'225'600'000'000);

// Ids are padded to six digits so that their text order follows their number order: index 42 gives
// m000042. Times run one second apart, so a higher index is always later. The index is widened
// before the multiplication because 10,299 * 1,000,000 does not fit in 32 bits.
store::MessageRecord storedMessage(int index)
{
    return std::make_shared<const ChatMessage>(QStringLiteral("m%1").arg(index, 6, 10, QLatin1Char('0')),
                                               QStringLiteral("peer"), index % 3 == 0,
                                               QStringLiteral("message %1").arg(index),
                                               kStart.plusMicros(std::int64_t(index) * 1'000'000),
                                               QStringLiteral("sent"), false);
}

// Runs events and frames until the page is idle. The check follows each pass, so at least one pass
// runs even when the page already looks idle. After 50 passes it returns without a report, so a
// caller has to check the outcome itself.
void drain(const kavo::ConversationPage& page)
{
    for (int round = 0; round < 50; ++round) {
        QApplication::processEvents();
        VeradFrames::pump();
        if (!page.face<DirectConversation>().isLoading() && VeradFrames::pending() == 0) return;
    }
}

void BM_ApplyOneReceivedMessage(benchmark::State& state)
{
    bench::ScratchFolder folder;
    AppStateServices appServices;
    appServices.secureStorage = std::make_shared<MemorySecretStore>();
    const QString file = folder.filePath(QStringLiteral("p.json"));
    appServices.openPreferences = [file] { return std::make_unique<Preferences>(file); };
    AppState app(std::move(appServices), systemClock());
    app.lock().known = true;
    app.lock().foreground = true;
    app.session().token = QStringLiteral("token");
    UserAccount me;
    me.id = QStringLiteral("me");
    app.session().user = me;
    Contact peer;
    // This id has to match the one in the stored messages and in the change told below.
    peer.id = QStringLiteral("peer");
    peer.username = QStringLiteral("noor");
    app.contacts().contacts = {peer};

    // The list is shared by the loader and the timed loop, so a load made after an append sees the
    // new message.
    auto history = std::make_shared<store::MessageList>();
    for (int i = 0; i < kHistory; ++i) history->push_back(storedMessage(i));
    store::HistoryChanges changes;
    auto services = std::make_shared<ChatScreenServices>();
    // The lambda is a coroutine whose capture lives in the closure, not in the coroutine's frame.
    // The list is read before any suspension; a co_await placed ahead of that read would need the
    // closure kept alive.
    services->loadMessages = [history](Contact, store::ChatHistoryQuery query,
                                       store::MessageWindow) -> QCoro::Task<store::MessageWindow> {
        co_return std::make_shared<const store::MessageList>(store::select(query, *history));
    };
    // A plain pointer to a local: the stream is declared before the window, so the window and its
    // child widgets are destroyed first.
    services->historyChanges = &changes;

    QWidget window;
    window.resize(480, 720);
    bench::benchRootScope(window, systemClock());
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* navigator = new VeradNavigator(&window);
    layout->addWidget(navigator);
    window.show();
    auto* page = kavo::DirectConversation::page(ScreenContext{app, systemClock(), *navigator, {}}, services, peer);
    (void)navigator->pushPage(page, QStringLiteral("kavos-conversation:peer"));
    navigator->finishTransition();
    drain(*page);
    // The drain may have run out of passes, so the first window is checked before timing starts.
    if (!page->face<DirectConversation>().loaded()) {
        state.SkipWithError("the page did not load its first window");
        return;
    }

    // Numbering continues after the history: its last id is m009999 and the first received is
    // m010000.
    int next = kHistory;
    for (auto _ : state) {
        store::MessageRecord received = storedMessage(next++);
        // The history gets the message before the change is told, so that a load set off by the
        // change already finds it.
        history->push_back(received);
        changes.tell({QStringLiteral("peer"), store::HistoryChangeKind::added, {received->id}, received});
        drain(*page);
    }
    // Checked once, after the timing, against the last message alone; the empty test comes first
    // because an empty list has no back.
    if (page->rows().empty() || page->rows().back() != history->back())
        state.SkipWithError("the received message was not shown");
    state.counters["rows"] = double(page->rows().size());
}

void BM_ListModelInsertFloor(benchmark::State& state)
{
    QStandardItemModel model;
    for (int i = 0; i < kHistory; ++i) model.appendRow(new QStandardItem(QStringLiteral("message %1").arg(i)));
    int next = kHistory;
    for (auto _ : state) model.insertRow(0, new QStandardItem(QStringLiteral("message %1").arg(next++)));
    state.counters["rows"] = double(model.rowCount());
}

} // namespace

// The count is fixed because each iteration adds a row: left to choose, the library would pick
// counts by speed and the two models would end at different sizes.
BENCHMARK(BM_ApplyOneReceivedMessage)->Iterations(kReceived)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListModelInsertFloor)->Iterations(kReceived)->Unit(benchmark::kMicrosecond);
