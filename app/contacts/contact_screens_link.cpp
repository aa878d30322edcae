// The contact screens' link to the features.
#include "contacts/contact_screens_link.h"

#include "contacts/contact_screen_services.h"
#include "contacts/contact_screens.h"
#include "home/home_views.h"
#include "messaging/send_operations.h"
#include "messaging/text_send.h"
#include "session/app_state.h"

namespace kavo {

// Gathers the ports, creates the services and then registers the screens. The new object is not
// stored here because its constructor hangs it on the state, and the returned hold deletes the
// services the state has at that time. Without a text send the port stays empty and must be tested
// before it is called.
LinkHold linkContactScreens(AppState& state, ContactBook& book, SessionClient& session, std::shared_ptr<ContactTextSend> textSend)
{
    ContactScreenPorts ports;
    ports.book = &book;
    ports.session = &session;
    if (textSend)
        ports.sendText = [textSend](Contact contact, QString text, bool readOnce) -> QCoro::Task<void> {
            auto operation = std::make_shared<TextSendOperation>(std::move(text), readOnce);
            auto sending = textSend->sendMessage(std::move(contact), std::move(operation));
            (void)co_await std::move(sending);
        };
    new ContactScreenServices(state, std::move(ports));
    registerContactScreens(state, HomeViews::of(state));
    return LinkHold([&state] { delete ContactScreenServices::of(state); });
}

} // namespace kavo
