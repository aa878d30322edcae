// What the settings pages do to the account beyond the state's own setters: sign out, delete the
// account, show or hide account names, read the send log. The root fills one for each state from the
// installed features; tests fill it with fakes. A member left empty does nothing.
#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <functional>

namespace kavo {

class AppState;

class SettingsActions final : public QObject {
    Q_OBJECT
public:
    // The actions live with the state until they are deleted.
    explicit SettingsActions(AppState& state);

    std::function<QCoro::Task<void>()> logout;
    std::function<QCoro::Task<void>()> deleteAccount;
    std::function<void(bool)> setAccountNamesVisible;
    // The send log's lines joined by line feeds.
    std::function<QString()> diagnosticsText;

    // The actions of the state, or nullptr.
    [[nodiscard]] static SettingsActions* of(const AppState& state);
};

} // namespace kavo
