// The notifications section of the settings: the push switch of this device and the server's choices of
// which events may be pushed (group messages, the two call kinds, new showcase posts and, where the
// server knows them, game invitations and game turns).
#pragma once

#include "model/notification_preferences.h"
#include "session/screen_context.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

namespace kavo {

class VeradSettingsGroup;
class VeradSettingsParagraph;
class VeradSettingsSwitchRow;

// The push switch: on asks for a confirmation first, off turns push off at once.
class PushNotificationTile final : public QWidget {
    Q_OBJECT
public:
    explicit PushNotificationTile(const ScreenContext& context, QWidget* parent = nullptr);
    [[nodiscard]] VeradSettingsSwitchRow* row() const { return row_; }

private:
    void refresh();
    static QCoro::Task<void> turn(QPointer<PushNotificationTile> self, bool on);

    ScreenContext context_;
    VeradSettingsSwitchRow* row_;
};

// The option rows, each change saved on the server as a whole record; a refused save leaves the rows as
// they were and shows its failure under them.
class NotificationPreferenceTiles final : public QWidget {
    Q_OBJECT
public:
    explicit NotificationPreferenceTiles(const ScreenContext& context, QWidget* parent = nullptr);
    [[nodiscard]] const std::optional<QString>& errorText() const { return errorText_; }
    // The hall's game-turn row, or nullptr when none is provided.
    [[nodiscard]] QWidget* gameTurnTile() const { return gameTurn_.data(); }

private:
    // A row and the record's choice it shows.
    struct OptionRow {
        VeradSettingsSwitchRow* row;
        bool NotificationPreferences::*choice;
    };
    void refresh();
    void setErrorText(std::optional<QString> text);
    static QCoro::Task<void> save(QPointer<NotificationPreferenceTiles> self, NotificationPreferences record);

    ScreenContext context_;
    std::vector<OptionRow> rows_;
    VeradSettingsSwitchRow* gameInvites_ = nullptr;
    VeradSettingsGroup* group_;
    QPointer<QWidget> gameTurn_;
    VeradSettingsParagraph* footer_;
    std::optional<QString> errorText_;
};

// The section's body: the push switch's group, with "not allowed by the system" under it while push is
// on without the permission, over the option rows.
class VeradNotificationSettings final : public QWidget {
    Q_OBJECT
public:
    explicit VeradNotificationSettings(const ScreenContext& context, QWidget* parent = nullptr);
    [[nodiscard]] bool notAllowedShown() const;

private:
    void refresh();

    ScreenContext context_;
    VeradSettingsParagraph* notAllowed_;
};

} // namespace kavo
