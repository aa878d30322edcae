// The settings home: the "Settings" title, the status banner while there is a status, the profile card
// and three groups of rows, each row leading to one destination. In the tab it opens destinations through
// the tab's navigation scope and highlights the one beside it; alone, it pushes each page as a plain page.
#pragma once

#include "session/screen_context.h"
#include "settings/verad_settings_destinations.h"

#include <QPointer>
#include <QWidget>

#include <map>

namespace kavo {

class VeradProfileCard;
class VeradSettingsList;
class VeradSettingsNavigation;
class VeradSettingsRow;
class VeradSettingsTitle;

class VeradSettingsHome final : public QWidget {
    Q_OBJECT
public:
    explicit VeradSettingsHome(const ScreenContext& context, QWidget* parent = nullptr);

    void open(VeradSettingsDestination destination);
    [[nodiscard]] VeradSettingsList* list() const { return list_; }
    [[nodiscard]] VeradProfileCard* profileCard() const { return card_; }
    [[nodiscard]] VeradSettingsRow* row(VeradSettingsDestination destination) const;
    // The two-pane list narrower than 360 px puts values under the titles.
    [[nodiscard]] bool compactPane() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void refresh();
    [[nodiscard]] std::optional<QString> valueOf(VeradSettingsDestination destination) const;

    ScreenContext context_;
    VeradSettingsList* list_ = nullptr;
    VeradSettingsTitle* title_ = nullptr;
    VeradProfileCard* card_ = nullptr;
    QWidget* status_ = nullptr;
    std::map<VeradSettingsDestination, VeradSettingsRow*> rows_;
    QPointer<VeradSettingsNavigation> watched_;
};

} // namespace kavo
