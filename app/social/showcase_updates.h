// The showcase notices and read marks of the signed-in account: which contacts published a showcase
// revision the user has not looked at, the highest revision seen of each owner (kept per account in the
// preferences) and the marks still to report to the server. The state lives beside AppState; the contact
// refresh and the showcase page drive it.
#pragma once

#include "base/json_fwd.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace kavo {

class ApiClient;
class AppState;
class NotificationsChannel;

// Owner id -> positive revision, in insertion order; setting a present owner keeps its place.
class ShowcaseRevisions final {
public:
    using Entry = std::pair<QString, std::int64_t>;

    // 0 when absent.
    [[nodiscard]] std::int64_t value(const QString& owner) const;
    [[nodiscard]] bool contains(const QString& owner) const;
    void set(const QString& owner, std::int64_t revision);
    void remove(const QString& owner);
    void clear() { entries_.clear(); }
    [[nodiscard]] bool empty() const { return entries_.empty(); }
    [[nodiscard]] std::size_t size() const { return entries_.size(); }
    [[nodiscard]] const std::vector<Entry>& entries() const { return entries_; }
    [[nodiscard]] Json toJson() const;

    friend bool operator==(const ShowcaseRevisions&, const ShowcaseRevisions&) = default;

private:
    std::vector<Entry> entries_;
};

struct ShowcaseSlice {
    ShowcaseRevisions newShowcases;
    ShowcaseRevisions showcaseSeen;
    ShowcaseRevisions showcasePending;
    // The account the seen and pending marks were loaded for.
    std::optional<QString> showcaseReadsUser;
    // True while one read-mark upload runs.
    bool showcaseReadSync = false;
};

struct ShowcaseUpdatePorts {
    // The session's client for a token.
    std::function<ApiClient(std::optional<QString> token)> sessionApi;
    // Where shown showcase notifications are tidied; none: a channel without a native side.
    std::shared_ptr<NotificationsChannel> notifications;
};

class ShowcaseUpdates final {
public:
    static constexpr const char* kPreferencePrefix = "showcaseReadsV72:";

    ShowcaseUpdates(AppState& state, ShowcaseUpdatePorts ports);
    ~ShowcaseUpdates();
    ShowcaseUpdates(const ShowcaseUpdates&) = delete;
    ShowcaseUpdates& operator=(const ShowcaseUpdates&) = delete;

    // The showcase state of the app state, none before it was made or once it went.
    [[nodiscard]] static ShowcaseUpdates* of(const AppState& state);

    [[nodiscard]] const ShowcaseSlice& slice() const;
    void setNotifications(std::shared_ptr<NotificationsChannel> notifications);
    // The session's client for the token, which the showcase pages send through.
    [[nodiscard]] ApiClient sessionApi(const std::optional<QString>& token) const;

    // Loads the signed-in account's marks once per account id. Never fails.
    QCoro::Task<void> loadShowcaseReads();
    // The raw "showcase_updates" of a contacts answer: a list replaces the notices, anything else keeps them.
    // Sends no change notification (the contact refresh does).
    void applyShowcaseUpdates(const Json& value);
    // The showcase page showed another user's showcase at the revision. Never fails.
    QCoro::Task<void> markShowcaseSeen(QString ownerId, std::int64_t revision);
    // Posts the pending marks, one upload at a time; a linked computer keeps them. A failing mark stays
    // pending; a failure of the preferences or the session passes on.
    QCoro::Task<void> syncShowcaseReads();
    // Removes every showcase notification; never fails.
    QCoro::Task<void> resetShowcaseNotifications();
    // The session ended or the data was wiped: the maps empty, the account is forgotten, and the
    // notifications go.
    void sessionCleared();

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
    QObject* anchor_;
};

} // namespace kavo
