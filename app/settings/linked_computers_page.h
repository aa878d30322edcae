// The computers signed in to the account, as its primary device manages them: when each was approved and
// last active, the removal of one, and the sign-ins waiting for approval (each opens the approval page).
// F5 and the header's refresh action load the list again.
#pragma once

#include "linked/linked_device_record.h"
#include "session/screen_context.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

namespace kavo {

class VeradSettingsList;

class LinkedComputersPage final : public QWidget {
    Q_OBJECT
public:
    explicit LinkedComputersPage(const ScreenContext& context, QWidget* parent = nullptr);

    // Lists the computers and refreshes the pending requests; a failure shows in the error panel.
    QCoro::Task<void> load();
    // Asks, then removes the computer and loads the list again.
    QCoro::Task<void> remove(LinkedDeviceRecord record);

    // None until the first list arrived.
    [[nodiscard]] const std::optional<QList<LinkedDeviceRecord>>& devices() const { return devices_; }
    [[nodiscard]] const std::optional<QString>& error() const { return error_; }
    [[nodiscard]] bool busy() const { return busy_; }
    [[nodiscard]] VeradSettingsList* list() const { return list_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    [[nodiscard]] QString text(const QString& key) const;
    void rebuild();
    [[nodiscard]] std::vector<QWidget*> items();
    void openApproval(const DevicePairingRequest& request);

    ScreenContext context_;
    VeradSettingsList* list_;
    QWidget* items_;
    std::vector<QWidget*> shown_;
    std::optional<QList<LinkedDeviceRecord>> devices_;
    std::optional<QString> error_;
    bool busy_ = false;
};

// The platform line of a computer: "Windows" for "windows", any other platform as received.
[[nodiscard]] QString linkedComputerPlatform(const QString& platform);

} // namespace kavo
