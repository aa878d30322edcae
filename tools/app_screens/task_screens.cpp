// The task screens: the tasks page with every kind of row and with a task this device cannot open, the
// editor of a new task and its two due-time sheets, the task pin with three open tasks, on a compact
// window, and failing with its card's task closed, and a task card in a conversation. The signed-in
// user's tasks come from the tests' fake task routes on the loopback, sealed with the root's own key.
#include "app_screens_fixture.h"
#include "conversation_kit_screens.h"
#include "message_row_screens.h"

#include "base/async.h"
#include "base/json.h"
#include "crypto/crypto_service.h"
#include "entry/kavo_private_chat_app.h"
#include "model/chat_message.h"
#include "net/app_config.h"
#include "session/app_state.h"
#include "tasks/conversation_tasks.h"
#include "tasks/screens/conversation_task_editor.h"
#include "tasks/screens/conversation_task_pin.h"
#include "tasks/screens/conversation_tasks_page.h"
#include "tasks/task_cards.h"
#include "tasks/tasks.h"
#include "tests/support/fake_server.h"
#include "tests/support/scripted_routes.h"
#include "verad/verad_navigator.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QVBoxLayout>

#include <coroutine>

namespace app_screens {
namespace {

using namespace kavo;

// The id of the chat between "c0" and "me". The world registers it with these same two members,
// and tasks and cards repeat it, so all of them meet in one context.
const QString kContext = QStringLiteral("direct:c0:me");
const QString kNoor = QStringLiteral("c0");

// The loopback task server of one screen, left to the end of the run: the root's requests may still be on
// their way when it goes.
struct TaskWorld {
    // Declared before the routes, which are built on a reference to it.
    test::FakeServer server;
    test::ScriptedTaskRoutes routes{server, nullptr};
    QString key;
    // Not owned; it comes from the root's state.
    Tasks* tasks = nullptr;
    int next = 0;

    // Needs a root that is already signed in, because the session's user and token are
    // dereferenced here. Each screen therefore calls signIn first.
    explicit TaskWorld(KavoPrivateChatApp& root)
    {
        AppState& state = root.state();
        tasks = Tasks::of(state);
        // Blocks until the key exists, since the user entries below and every sealed task need it.
        key = QCoro::waitFor(tasks->services().crypto->ensurePublicKey());
        state.session().user->publicKey = key;
        state.saveConfig(AppConfig(server.origin().toString(), AppLanguage::en));
        // The user is registered under the session's own token, so requests made by the root are
        // recognised as coming from "me".
        routes.addUser(state.session().token->toUtf8(), {QStringLiteral("me"), QStringLiteral("Mei Lin"), key, true});
        // Noor is given the same key; no copy is sealed for her in this world, so she needs none
        // of her own.
        routes.addUser(QByteArrayLiteral("noor-token"), {kNoor, QStringLiteral("Noor Haddad"), key, true});
        routes.addContext({QStringLiteral("direct"), QString(), kContext, {QStringLiteral("me"), kNoor}});
    }

    // A task of Mei's, sealed for her; an empty title seals a copy she cannot open.
    QString add(const QString& title, const QString& assignee, const QString& status, std::optional<Timestamp> due,
                const QString& notes = {})
    {
        // The counter rises before use and is padded to four digits, so a world's first task ends
        // in 0001. It belongs to the world and starts over with each screen.
        const QString id = QStringLiteral("task-1777000000000000-%1").arg(++next, 4, 10, QLatin1Char('0'));
        kavo::server::TaskRoutes::Task task;
        task.id = id;
        task.contextId = kContext;
        task.creatorId = QStringLiteral("me");
        task.assigneeId = assignee;
        task.status = status;
        // The envelope repeats the id, context and creator set on the task above, so these have to
        // be changed together. The empty-title branch stores a bare "{}" that was never encrypted,
        // which is why it cannot be opened.
        const QString sealed = title.isEmpty()
                                   ? QStringLiteral("{}")
                                   : QCoro::waitFor(tasks->services().crypto->encryptFor(
                                         dumpJsonText(TaskContent{title, notes, due}.envelope(id, kContext, QStringLiteral("me"))), key));
        task.copies[QStringLiteral("me")] = {sealed, key, key};
        // The task goes straight into the fake server's store rather than through a request, so
        // the context's change counter has to be raised by hand along with it.
        routes.context(kContext).tasks.push_back(task);
        ++routes.context(kContext).changes;
        return id;
    }

    // The page and the pin both take their scope from here, so they ask for the same conversation
    // that the tasks were added to.
    [[nodiscard]] static TaskScope scope() { return {TaskScope::Kind::direct, kNoor, QStringLiteral("Noor Haddad")}; }
};

// Counts from the app's clock, so due times keep their distance from the "now" the screens use.
// Negative hours lie in the past: -20 gives -72,000,000 ms.
Timestamp hoursFrom(KavoPrivateChatApp& root, double hours)
{
    return root.state().clock().now().plusMillis(std::int64_t(hours * 3'600'000));
}

// Until no task controller under the widget loads or saves.
void waitForTasks(QWidget& under)
{
    // Gives up after five seconds without reporting it, so a load that never ends cannot hang the
    // run.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 5000) {
        // Settling comes before the check, so that a load started by events still queued is
        // already visible to it.
        settle();
        bool busy = false;
        // Controllers are searched for afresh in each round, as handling events can create or
        // remove them. With none under the widget the wait ends at once.
        for (auto* controller : under.findChildren<ConversationTaskController*>()) busy |= controller->loading() || controller->saving();
        if (!busy) break;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    settle();
}

// Tasks must be in the world before this call if the page's first load is to find them. It returns
// once the transition is finished and the controllers are idle, so callers can press buttons right
// away.
ConversationTasksPage* pushPage(KavoPrivateChatApp& root, TaskWorld& world, std::optional<QString> first = std::nullopt)
{
    auto* page = new ConversationTasksPage(*world.tasks, TaskWorld::scope(), std::move(first));
    fireAndForget(root.navigator()->pushPage(page, QStringLiteral("conversation-tasks")), "the tasks page");
    settle();
    root.navigator()->finishTransition();
    waitForTasks(root);
    return page;
}

// Finds a button by its object name and clicks it. A missing button is passed over in silence, so
// a caller that depends on the result has to look for it, as editor does.
void press(KavoPrivateChatApp& root, const QString& key)
{
    if (auto* button = root.findChild<QAbstractButton*>(key)) button->click();
    // What the click opens gets a chance to start before transitions and animations are brought to
    // their end; the last settle then handles what that leaves behind.
    settle();
    if (root.navigator()) root.navigator()->finishTransition();
    finishScreenAnimations(root);
    settle();
}

void tasksPage(KavoPrivateChatApp& root)
{
    signIn(root, false);
    // Never deleted, as the comment on TaskWorld explains; the same holds for the other screens
    // here.
    auto* world = new TaskWorld(root);
    world->add(QStringLiteral("Book the night train to Vienna"), kNoor, QStringLiteral("todo"), hoursFrom(root, 30),
               QStringLiteral("Two couchettes, the early one if it still has room."));
    // Due 20 hours ago and still in progress, so this is the overdue row; the finished task
    // further down is past its time too, but closed.
    world->add(QStringLiteral("Pay the deposit for the flat"), QStringLiteral("me"), QStringLiteral("doing"), hoursFrom(root, -20));
    world->add(QStringLiteral("Water the plants"), QStringLiteral("me"), QStringLiteral("todo"), std::nullopt);
    world->add(QStringLiteral("Call the landlord"), QStringLiteral("me"), QStringLiteral("done"), hoursFrom(root, -48));
    // The markup in the title is deliberate: it shows whether a row prints a title as plain text.
    world->add(QStringLiteral("<b>Old plan</b> from the spring"), kNoor, QStringLiteral("cancelled"), std::nullopt);
    pushPage(root, *world);
}

void keyChangedPage(KavoPrivateChatApp& root)
{
    signIn(root, false);
    auto* world = new TaskWorld(root);
    // The empty title makes add store a copy that cannot be opened; the readable task after it
    // shows both kinds of row side by side.
    world->add(QString(), QStringLiteral("me"), QStringLiteral("todo"), std::nullopt);
    world->add(QStringLiteral("Bring the spare key"), kNoor, QStringLiteral("todo"), hoursFrom(root, 6));
    pushPage(root, *world);
}

// How far editor goes: the untouched editor, the date sheet, or the time sheet behind it.
enum class TaskSheet { none, date, time };

void editor(KavoPrivateChatApp& root, TaskSheet sheet)
{
    signIn(root, false);
    auto* world = new TaskWorld(root);
    // The world holds no tasks here; the page is needed only for its button that opens the editor.
    pushPage(root, *world);
    press(root, QStringLiteral("task-create"));
    auto* shown = root.findChild<ConversationTaskEditor*>(QStringLiteral("task-editor"));
    // Without an editor the screen stays as it is, and no further buttons are pressed.
    if (!shown) return;
    if (sheet == TaskSheet::none) return;
    shown->titleField()->setText(QStringLiteral("Book the night train to Vienna"));
    press(root, QStringLiteral("task-due"));
    // The time sheet is reached by accepting the date sheet, so this case takes both presses while
    // the date case stops after the first.
    if (sheet == TaskSheet::time) press(root, QStringLiteral("task-due-date-ok"));
}

// The pin over a short conversation on a sheet; the card of the latest message, if any, goes first.
void pinSheet(QWidget& sheet, AppState& state, TaskWorld& world, std::optional<TaskCardReference> card)
{
    // The layout places its widgets under the sheet, which then owns them. The pin keeps its own
    // height, and the rows, with a stretch of 1, take the rest.
    auto* column = new QVBoxLayout(&sheet);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* pin = new ConversationTaskPin(*world.tasks, TaskWorld::scope(), std::move(card));
    column->addWidget(pin);
    auto* rows = new QWidget;
    column->addWidget(rows, 1);
    // Message times count back from the app's clock: the first is ten minutes old, the second
    // five.
    const Timestamp now = state.clock().now();
    tools::addMessageRows(*rows, state,
                          {ChatMessage(QStringLiteral("p1"), kNoor, false, QStringLiteral("Did you see the list?"), now.plusMillis(-600'000),
                                       QStringLiteral("sent"), false),
                           ChatMessage(QStringLiteral("p2"), kNoor, true, QStringLiteral("Yes, I'll take the train."), now.plusMillis(-300'000),
                                       QStringLiteral("sent"), false)});
}

void pinScreen(KavoPrivateChatApp& root, QSize size, bool failing)
{
    signIn(root, false);
    auto* world = new TaskWorld(root);
    std::optional<TaskCardReference> card;
    // The failing case needs a card whose task is already closed: the task is stored as done, and
    // the card is built with the id that add returned, so the two refer to each other.
    if (failing) {
        const QString id = world->add(QStringLiteral("Book the night train to Vienna"), kNoor, QStringLiteral("done"), std::nullopt);
        card = TaskCardReference{id, kContext, QStringLiteral("me"), QStringLiteral("Book the night train to Vienna"),
                                 QStringLiteral("Noor Haddad"), std::nullopt};
        // Changes the protocol number in the task page answers, which makes the pin's load fail.
        // It is set before the sheet is built, so the very first load meets it.
        world->routes.editPage = [](int, const QString&, Json& answer) { answer["protocol"] = 2; };
    } else {
        // Three open tasks, two to do and one in progress. The first title is long on purpose,
        // since the same tasks are also shown in the 340-wide window.
        world->add(QStringLiteral("Pay the deposit for the flat, the landlord asked twice already this week"), QStringLiteral("me"),
                   QStringLiteral("todo"), hoursFrom(root, 3));
        world->add(QStringLiteral("Book the night train to Vienna"), kNoor, QStringLiteral("todo"), hoursFrom(root, 30));
        world->add(QStringLiteral("Water the plants"), QStringLiteral("me"), QStringLiteral("doing"), std::nullopt);
    }
    AppState& state = root.state();
    // The world pointer and the card are captured by value because these locals end with this
    // function, while the state is captured by reference as it belongs to the root.
    tools::showKitScreen(root, tools::KitScreen{size, [&state, world, card](QWidget& sheet) { pinSheet(sheet, state, *world, card); }});
    waitForTasks(root);
}

// Uses no TaskWorld: what the bubbles show is carried in the messages themselves.
void cardBubble(KavoPrivateChatApp& root)
{
    signIn(root, false);
    AppState& state = root.state();
    const Timestamp now = state.clock().now();
    // A card is an ordinary chat message whose body is the card's JSON and whose id is derived
    // from the task's id. An age of 11 minutes becomes -660,000 ms from now.
    const auto cardMessage = [&](const QString& taskId, const QString& title, std::optional<Timestamp> due, std::int64_t minutesAgo) {
        const TaskCardReference card{taskId, kContext, kNoor, title, QStringLiteral("Mei Lin"), due};
        return ChatMessage(taskCardMessageId(taskId), kNoor, false, dumpJsonText(card.toJson()), now.plusMillis(-60'000 * minutesAgo),
                           QStringLiteral("sent"), false);
    };
    // Ordered from oldest to newest, at 12, 11, 4 and 2 minutes ago; a new message should be
    // placed by its age. The second card's title holds markup, to show how a bubble treats it.
    const std::vector<ChatMessage> messages{
        ChatMessage(QStringLiteral("b1"), kNoor, false, QStringLiteral("I put it on our list."), now.plusMillis(-720'000),
                    QStringLiteral("sent"), false),
        cardMessage(QStringLiteral("task-1777000000000000-0001"), QStringLiteral("Book the night train to Vienna"), hoursFrom(root, 30), 11),
        cardMessage(QStringLiteral("task-1777000000000000-0002"), QStringLiteral("<img src=\"x\"> Water the plants"), std::nullopt, 4),
        ChatMessage(QStringLiteral("b2"), kNoor, true, QStringLiteral("Thanks!"), now.plusMillis(-120'000), QStringLiteral("sent"), false),
    };
    // The messages are copied into the builder, as the local list ends with this function.
    tools::showKitScreen(root, tools::KitScreen{QSize(480, 620), [&state, messages](QWidget& sheet) {
                                                    tools::addMessageRows(sheet, state, messages);
                                                }});
}

} // namespace

// Pin and card screens state their size twice, once for the window and once for the sheet inside
// it, so a change has to be made in both places.
void addTaskScreens(std::map<QString, Fixture>& fixtures)
{
    fixtures.emplace(QStringLiteral("tasks-page"), Fixture{{480, 860}, tasksPage});
    fixtures.emplace(QStringLiteral("tasks-page-key-changed"), Fixture{{480, 560}, keyChangedPage});
    fixtures.emplace(QStringLiteral("task-editor-new"), Fixture{{480, 760}, [](KavoPrivateChatApp& r) { editor(r, TaskSheet::none); }});
    fixtures.emplace(QStringLiteral("task-editor-due-date"), Fixture{{480, 760}, [](KavoPrivateChatApp& r) { editor(r, TaskSheet::date); }});
    fixtures.emplace(QStringLiteral("task-editor-due-time"), Fixture{{480, 760}, [](KavoPrivateChatApp& r) { editor(r, TaskSheet::time); }});
    fixtures.emplace(QStringLiteral("task-pin-three"), Fixture{{480, 420}, [](KavoPrivateChatApp& r) { pinScreen(r, {480, 420}, false); }});
    fixtures.emplace(QStringLiteral("task-pin-compact"), Fixture{{340, 420}, [](KavoPrivateChatApp& r) { pinScreen(r, {340, 420}, false); }});
    fixtures.emplace(QStringLiteral("task-pin-pending-error"),
                     Fixture{{480, 420}, [](KavoPrivateChatApp& r) { pinScreen(r, {480, 420}, true); }});
    fixtures.emplace(QStringLiteral("task-card-bubble"), Fixture{{480, 620}, cardBubble});
}

} // namespace app_screens
