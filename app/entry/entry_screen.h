// The entry gate's rules: which one top-level screen the state asks for.
#pragma once

#include <QString>

namespace kavo {

class AppState;

enum class EntryScreen {
    loading,              // init runs, or a stored session is being restored
    startupError,         // init stopped part-way: its error with a retry; nothing of the account shows
    lockCover,            // an empty box: the privacy cover above it shows the lock screen
    signIn,
    passwordIntroduction,
    home,
    offline,              // the restore failed: the offline text (or why the data cannot open) and a retry
};

// First match wins ("signed in" is token and user both set):
//   init not finished                                                   -> loading
//   init failed, or the lock state is unknown                          -> startupError
//   app password set, not unlocked, no media hand-off, nobody signed in -> lockCover
//   restoring the session and nobody signed in                          -> loading
//   (restore not failed or signed in), no token and no user             -> signIn
//   (restore not failed or signed in), a user, introduction needed     -> passwordIntroduction
//   (restore not failed or signed in), a user                           -> home
//   otherwise                                                           -> offline
[[nodiscard]] EntryScreen entryScreenFor(const AppState& state);

// The stable key (object name) of the screen's widget.
[[nodiscard]] QString entryScreenKey(EntryScreen screen);

} // namespace kavo
