// The page of the people the user has blocked, each with an unblock that asks to add the contact again,
// and its safety form: everybody the user knows (group members, contacts, blocked contacts), each with a
// report to the moderation. F5 and the header's refresh action load the blocked list again.
#pragma once

#include "base/json.h"
#include "model/contact.h"
#include "session/screen_context.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

namespace kavo {

class VeradSettingsList;

// The people of the safety form, each id once: the members of every group (not the user), then the
// contacts, then the blocked contacts. A later entry of an id replaces the earlier one's data and keeps its
// place. Members the contact reader refuses are left out.
[[nodiscard]] QList<Contact> safetyPeople(const QList<Json>& groupMembers, const QList<Contact>& contacts,
                                          const QList<Contact>& blocked, const QString& ownId);

class BlockedContactsPage final : public QWidget {
    Q_OBJECT
public:
    BlockedContactsPage(const ScreenContext& context, bool safetyMode, QWidget* parent = nullptr);

    // The blocked list from the server; a failure shows in the error row, the list shown before stays.
    QCoro::Task<void> load();
    // Unblocks, shows the outcome, loads again; ignored while another unblock runs.
    QCoro::Task<void> restore(Contact contact);
    // Asks for the reason and reports the person; success gives the success haptic.
    QCoro::Task<void> report(Contact contact);

    [[nodiscard]] bool safetyMode() const { return safetyMode_; }
    [[nodiscard]] bool loading() const { return loading_; }
    [[nodiscard]] const QList<Contact>& blocked() const { return blocked_; }
    [[nodiscard]] const std::optional<QString>& error() const { return error_; }
    [[nodiscard]] const std::optional<QString>& notice() const { return notice_; }
    [[nodiscard]] const std::optional<QString>& busyId() const { return busyId_; }
    // The people shown, in their order.
    [[nodiscard]] QList<Contact> people() const;
    [[nodiscard]] VeradSettingsList* list() const { return list_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void rebuild();
    [[nodiscard]] std::vector<QWidget*> items();
    [[nodiscard]] QWidget* personRow(const Contact& contact);

    ScreenContext context_;
    const bool safetyMode_;
    VeradSettingsList* list_;
    QWidget* items_;
    std::vector<QWidget*> shown_;
    QList<Contact> blocked_;
    std::optional<QString> error_;
    std::optional<QString> notice_;
    bool loading_ = true;
    std::optional<QString> busyId_;
};

// Fills the settings tab's table for the "blocked" and "safety" destinations.
void registerBlockedContactsPages(AppState& state);

} // namespace kavo
