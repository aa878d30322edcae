// The settings screen opened at one section: the section's title over its body in the state page frame.
// This file also holds the bodies of the privacy, read timer, language, account and about sections, the
// help page, and the two ways other pages open them.
#pragma once

#include "session/screen_context.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include <optional>

namespace kavo {

class VeradSettingsList;

enum class V2SettingsSection { profile, appearance, privacy, timer, notifications, language, account, about };

// "profile", ... as the section's name.
[[nodiscard]] QString v2SettingsSectionName(V2SettingsSection section);
// The read-once visible times offered, in seconds, in their order.
[[nodiscard]] const std::vector<int>& readOnceDurationChoices();
// The fixed own-language title of each interface language.
[[nodiscard]] QString languageOwnTitle(AppLanguage language);
// The support address of the build.
[[nodiscard]] QString supportEmailAddress();

class FrontendSettingsScreen final : public QWidget {
    Q_OBJECT
public:
    FrontendSettingsScreen(const ScreenContext& context, V2SettingsSection section, QWidget* parent = nullptr);
    [[nodiscard]] V2SettingsSection section() const { return section_; }
    // The section's body.
    [[nodiscard]] QWidget* body() const { return body_; }

private:
    V2SettingsSection section_;
    QWidget* body_ = nullptr;
};

// Pushes the screen at the section on the navigator of the context's widget; ends when it is popped.
QCoro::Task<void> openV2Settings(QWidget* from, ScreenContext context, V2SettingsSection section);
// Drops the keyboard focus and pushes the help page; does not wait for it.
void openAppHelp(QWidget* from, const ScreenContext& context);

// The help page: the support address and the help centre.
class AppHelpPage final : public QWidget {
    Q_OBJECT
public:
    explicit AppHelpPage(const ScreenContext& context, QWidget* parent = nullptr);

    // The server origin's help page; none when the origin is not http or https, which opens nothing.
    [[nodiscard]] static std::optional<QUrl> helpCenterUrl(const QString& origin);

private:
    ScreenContext context_;
};

// Fills the settings tab's table for the destinations whose pages these are.
void registerSettingsPages(AppState& state);

} // namespace kavo
