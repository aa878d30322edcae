// The chats tab's pieces over a signed-in state: contacts, a real outbox whose entries the test shapes,
// the hints service for its labels, and a home search, shown on a navigator in a window.
#pragma once

#include "home/home_ports.h"
#include "home/home_views.h"
#include "messaging/chat_outbox.h"
#include "messaging/message_hints.h"
#include "messaging/outbox_entry.h"
#include "messaging/send_gate.h"
#include "messaging/send_operations.h"
#include "base/errors.h"
#include "net/app_config.h"
#include "session/app_state.h"
#include "session/screen_context.h"
#include "tests/session/app_state_fakes.h"
#include "verad/verad_animation_driver.h"
#include "verad/verad_frames.h"
#include "verad/verad_navigator.h"

#include <QApplication>
#include <QCoreApplication>
#include <QVBoxLayout>

#include <memory>

namespace kavo::test {

// Builds a signed-in state with a real outbox and hints service, then shows one widget on a
// navigator in a window. SetUp wires the services into the state's features, a test adds contacts
// and queued entries, and show creates the widget and lets it settle. The state holds plain
// pointers to services this class owns, so TearDown undoes the wiring before it destroys them.
class ChatListTest : public AppStateTest {
protected:
    void SetUp() override
    {
        AppStateTest::SetUp();
        driver_ = std::make_unique<VeradClockAnimationDriver>(clock, std::chrono::milliseconds(1));
        AppState& s = initialisedState();
        state_ = &s;
        s.session().token = QStringLiteral("primary-token");
        s.session().user = user(QStringLiteral("me"));
        OutboxServices services;
        const QString root = folder();
        // The folder is captured by value because the outbox calls this long after SetUp has
        // returned.
        services.supportFolder = [root] { return root; };
        // Sends find no network: an entry waits for its next try on the virtual clock.
        services.gate = std::make_shared<SendGate>(s);
        services.sendText = [](Contact, std::shared_ptr<TextSendOperation>) -> QCoro::Task<ChatMessage> {
            throw SocketError("Network is unreachable");
            // Never reached, yet needed: the co_return makes the lambda a coroutine, so the error
            // travels in the task to whoever awaits it instead of leaving the call itself.
            co_return ChatMessage(QString(), QString(), true, QString(), Timestamp(), QString(), false);
        };
        outbox = std::make_unique<ChatOutbox>(s, std::move(services));
        s.features().outbox = outbox.get();
        hints = std::make_unique<MessageHints>(s, MessageHintServices{});
        s.features().messageHints = hints.get();
    }
    void TearDown() override
    {
        // The window goes first, while the services its widgets may use still exist. Then the
        // state's pointers are cleared, then the services destroyed, and the base, whose state
        // they were built on, comes last.
        window.reset();
        state().features().outbox = nullptr;
        state().features().messageHints = nullptr;
        hints.reset();
        outbox.reset();
        AppStateTest::TearDown();
    }

    [[nodiscard]] AppState& state() { return *state_; }

    Contact addContact(const QString& id, const QString& name)
    {
        Contact contact;
        contact.id = id;
        contact.username = id;
        contact.displayName = name;
        state().contacts().contacts.append(contact);
        return contact;
    }

    void setLanguage(AppLanguage language) { state().saveConfig(AppConfig(QStringLiteral("http://127.0.0.1:9"), language)); }

    // A queued text send of the conversation, created at the time given.
    std::shared_ptr<OutboxEntry> queue(const QString& peer, const QString& body, Timestamp at, bool failed = false)
    {
        // The contact made here carries an id alone and is not added to the state; use addContact
        // for a named one. Time and failure are written after enqueueText has returned, and
        // nothing here announces them, so queue entries before show.
        auto operation = std::make_shared<TextSendOperation>(body, false);
        Contact contact;
        contact.id = peer;
        std::shared_ptr<OutboxEntry> entry = outbox->enqueueText(peer, operation, contact);
        entry->createdAt = at;
        entry->failed = failed;
        return entry;
    }

    // The widget in a shown window on a navigator, the frames run.
    template <typename Make>
    auto* show(Make make, QSize size = {420, 640})
    {
        window = std::make_unique<QWidget>();
        window->resize(size);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new VeradNavigator(window.get());
        layout->addWidget(navigator);
        // Filled before make runs, since the widget receives a reference to it; as a member it
        // stays valid for the widget's whole life.
        context.emplace(ScreenContext{state(), clock, *navigator, {}});
        auto* widget = make(*context);
        (void)navigator->pushPage(widget, QStringLiteral("/"));
        window->show();
        QApplication::setActiveWindow(window.get());
        settle();
        return widget;
    }

    void settle()
    {
        // Handling an event can ask for a frame and a frame can post events, so the two alternate
        // for several rounds. The clock does not move, which is why the page transition is
        // finished by hand afterwards.
        for (int round = 0; round < 10; ++round) {
            QCoreApplication::processEvents();
            VeradFrames::pump();
        }
        if (navigator) navigator->finishTransition();
    }

    std::unique_ptr<ChatOutbox> outbox;
    std::unique_ptr<MessageHints> hints;
    HomeSearch search;
    std::unique_ptr<QWidget> window;
    // Belongs to the window, so the pointer is valid only until the window is reset or show is
    // called again.
    VeradNavigator* navigator = nullptr;
    std::optional<ScreenContext> context;

private:
    AppState* state_ = nullptr;
    std::unique_ptr<VeradClockAnimationDriver> driver_;
};

} // namespace kavo::test
