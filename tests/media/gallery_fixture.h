// The gallery over a real store in a temporary folder seeded with a conversation's pictures, a signed-in
// state, and fakes of the decrypted files, the read countdown, the deadlines and the withdrawn media; on a
// navigator in a shown window, animations on the virtual clock.
#pragma once

#include "base/errors.h"
#include "media/chat_gallery_sources.h"
#include "media/gallery/chat_gallery_services.h"
#include "media/gallery/chat_image_gallery.h"
#include "media/gallery/gallery_image_page.h"
#include "conversation/budgeted_chat_image.h"
#include "platform/folders.h"
#include "platform/memory_secret_store.h"
#include "platform/preferences.h"
#include "session/app_state.h"
#include "store/local_store.h"
#include "tests/store/history_fixture.h"
#include "tests/store/stored_messages.h"
#include "tests/support/gate.h"
#include "tests/support/pump_until.h"
#include "tests/support/run_sync.h"
#include "tests/verad/verad_widget_fixture.h"
#include "verad/verad_frames.h"
#include "verad/verad_navigator.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <map>
#include <memory>

namespace kavo::test {

// Gives gallery tests a working environment in which the database and the window are real and the
// media services are lambdas over plain members. A test seeds messages, sets members such as
// failing or holdReads, opens a gallery on one message, settles, and then reads the gallery's
// window or the lists of recorded calls. The services capture the fixture and look at its members
// at each call, so a test may change them while a gallery is open. Reads, decodes and animations
// advance while events and frames are pumped, which is why a step is followed by a settle.
class GalleryTest : public VeradWidgetTest {
protected:
    static constexpr int kPictures = 200;

    GalleryTest()
    {
        AppStateServices services;
        services.secureStorage = std::make_shared<MemorySecretStore>();
        const QString file = folder.filePath(QStringLiteral("p.json"));
        // The path is captured by value because the constructor's local is gone by the time
        // preferences may be opened later.
        services.openPreferences = [file] { return std::make_unique<Preferences>(file); };
        services.folders = StandardFolders(folder.path());
        state = std::make_unique<AppState>(std::move(services), clock);
        state->lock().known = true;
        state->session().token = QStringLiteral("token");
        UserAccount me;
        me.id = QStringLiteral("me");
        state->session().user = me;

        store::LocalStore::Services storeServices;
        storeServices.folders = state->folders();
        // The store gets a bare pointer, so the cipher member must outlive it; it is declared
        // before the store for that.
        storeServices.cipher = &cipher;
        store = std::make_unique<store::LocalStore>(std::move(storeServices), clock);
        // The account selected here has the same id as the signed-in user above.
        runSync(store->selectAccount(QStringLiteral("me"), false));

        picture = writePicture(QStringLiteral("picture.png"));
        fillServices();
    }

    ~GalleryTest() override
    {
        // The window goes first and takes the navigator and its pages with it, since the galleries
        // refer to the state and the services. The store follows while its cipher and folder still
        // exist.
        window.reset();
        store.reset();
    }

    QString writePicture(const QString& name, QSize size = {300, 200})
    {
        // A second call with the same name overwrites the earlier picture. The default size gives
        // an aspect of 1.5, the value the fake services and open() use too.
        const QString path = folder.filePath(name);
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(40, 120, 200));
        image.save(path, "PNG");
        return path;
    }

    // The picture message "pNNN" of the conversation, n seconds after an hour before the clock's start.
    [[nodiscard]] ChatMessage pictureMessage(int n, bool readOnce = false, const QString& peer = QStringLiteral("peer")) const
    {
        store::test::StoredMessage draft = store::test::stored(id(n));
        // For n = 5 the time is -3,600 s + 5 s, so the message is 3,595 seconds older than the
        // clock. A higher n is a newer message.
        draft.peer(peer).kind(MessageKind::image).created(clock.now().plusMicros(-3'600'000'000 + std::int64_t(n) * 1'000'000));
        if (readOnce) draft.readOnce();
        return draft.message();
    }
    // Zero padding to three digits gives 7 as "p007", so ids up to 999 sort as text in the order
    // of their numbers.
    [[nodiscard]] static QString id(int n) { return QStringLiteral("p%1").arg(n, 3, 10, QLatin1Char('0')); }

    void seed(int count = kPictures, const QSet<int>& readOnce = {})
    {
        // Messages are saved one after another, oldest first, each finished before the next
        // begins.
        for (int n = 0; n < count; ++n) runSync(store->messages().saveMessage(pictureMessage(n, readOnce.contains(n))));
    }

    void fillServices()
    {
        auto services = std::make_shared<ChatGalleryServices>();
        services->loadMessages = [this](QString peer, store::ChatHistoryQuery query,
                                        store::MessageWindow known) -> QCoro::Task<store::MessageWindow> {
            // Counted before the gate, so a test can see that a read has started while it is still
            // held.
            ++reads;
            if (holdReads) co_await readGate.wait();
            auto loading = store->messages().loadMessages(std::move(peer), std::move(query), std::move(known));
            co_return co_await std::move(loading);
        };
        services->readDeleteDeadlineFor = [this](const QString& messageId) -> std::optional<Timestamp> {
            // Looked up with find because operator[] would insert a deadline for a message that
            // has none.
            const auto found = deadlines.find(messageId);
            return found == deadlines.end() ? std::nullopt : std::optional<Timestamp>(found->second);
        };
        services->mediaInvalidated = [this](const QString& messageId) { return invalidated.contains(messageId); };
        services->ensureMediaAvailable = [this](ChatMessage message) -> QCoro::Task<QString> {
            // The request is noted before the failure is decided, so failed attempts appear in the
            // list too.
            ensured << message.id;
            if (failing.contains(message.id)) throw StateError("Media is unavailable");
            co_return files.value(message.id, picture);
        };
        services->startMediaReadDeleteCountdown = [this](ChatMessage message,
                                                         std::function<bool()> visible) -> QCoro::Task<void> {
            // A page that is no longer visible, or that passes no visibility test, marks nothing
            // and starts no countdown.
            if (!visible || !visible()) co_return;
            marked << message.id;
            // An existing deadline is kept, so viewing again does not extend the seven seconds.
            // Messages that are not read-once are marked but get no deadline.
            if (message.burnAfterRead && !deadlines.count(message.id))
                deadlines[message.id] = clock.now().plusMicros(7'000'000);
            // The read state publishes what it marked.
            state->notifyFeatureChange(StateSlice::messages | StateSlice::hints);
            co_return;
        };
        services->pictureAspect = [](QString, QString, std::function<bool()>) -> QCoro::Task<std::optional<double>> {
            co_return 1.5;
        };
        services->showSaveMenu = [this](QWidget*, const ChatMessage& message) { saveMenus << message.id; };
        // A gallery opened earlier keeps the services it was given; a new call affects those
        // opened afterwards.
        this->services = services;
    }

    // A shown window with a navigator whose first page stands below the galleries.
    void makeWindow(QSize size = {480, 720})
    {
        window = std::make_unique<QWidget>();
        window->resize(size);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new VeradNavigator(window.get());
        layout->addWidget(navigator);
        showExposed(*window);
        (void)navigator->pushPage(new QWidget, QStringLiteral("conversation"));
        navigator->finishTransition();
    }

    ChatImageGallery& open(const ChatMessage& message, const QString& path)
    {
        // A test that needs another window size calls makeWindow() before this.
        if (!window) makeWindow();
        auto* gallery = new ChatImageGallery(*state, services, message, path, 1.5);
        (void)navigator->pushPage(gallery, gallery->routeName());
        navigator->finishTransition();
        settle();
        return *gallery;
    }

    // Lets the reads, decodes, frames and events run out.
    void settle()
    {
        // A fixed number of rounds, with no condition checked; where a result may take longer,
        // settleUntil() waits for it instead.
        for (int round = 0; round < 30; ++round) {
            QCoreApplication::processEvents();
            VeradFrames::pump();
        }
    }

    bool settleUntil(const std::function<bool()>& condition)
    {
        return pumpUntil([&] {
            // A frame is stepped before each check, so animations advance while waiting.
            VeradFrames::pump();
            return condition();
        });
    }

    // Turns the page and lets the turn end.
    void turnAndSettle(ChatImageGallery& gallery, int delta)
    {
        gallery.turnPage(delta);
        gallery.settle();
        settle();
    }

    // The current page's picture, once decoded.
    BudgetedChatImage* shownPicture(ChatImageGallery& gallery)
    {
        if (!settleUntil([&] {
                // The page is asked for afresh in each round, as it may be missing or replaced
                // while the gallery loads.
                GalleryImagePage* page = gallery.currentPage();
                return page && page->image() && page->decoded();
            }))
            return nullptr;
        return gallery.currentPage()->image();
    }

    [[nodiscard]] QStringList windowIds(const ChatImageGallery& gallery) const
    {
        QStringList ids;
        for (const store::MessageRecord& message : gallery.window()) ids << message->id;
        return ids;
    }

    [[nodiscard]] bool galleryOpen() const
    {
        // The navigator is null until makeWindow() has run, and then no gallery is open.
        return navigator && navigator->currentName().startsWith(QLatin1String(ChatImageGallery::routePrefix));
    }

    // Declared first and so destroyed last, after the members that keep files in it.
    QTemporaryDir folder;
    std::unique_ptr<AppState> state;
    store::test::FakeCipher cipher;
    std::unique_ptr<store::LocalStore> store;
    std::shared_ptr<ChatGalleryServices> services;
    QString picture;

    int reads = 0;
    bool holdReads = false;
    Gate readGate;
    std::map<QString, Timestamp> deadlines;
    QSet<QString> invalidated;
    QSet<QString> failing;
    // Message id to decrypted path; a message without an entry gets the default picture.
    QHash<QString, QString> files;
    QStringList ensured;
    QStringList marked;
    QStringList saveMenus;

    std::unique_ptr<QWidget> window;
    // Owned by the window, so it must not be used once the window is reset.
    VeradNavigator* navigator = nullptr;
};

} // namespace kavo::test
