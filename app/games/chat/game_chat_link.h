// Games in conversations joined to the account's services: the card reader and preview among the
// conversation's neighbours, the result poster among the room page's observers, the games-in-chats social
// client's session and the photos' store, media, recall and temporary folder.
#pragma once

namespace kavo {

class AppState;
class MediaAvailability;
class SessionClient;
namespace store {
class LocalStore;
}

void linkGameChat(AppState& state, SessionClient& session, store::LocalStore& store, MediaAvailability& media);

} // namespace kavo
