// The page that hosts one look-and-feel picker: the display mode, the theme, the bubbles, the conversation
// font or the interface font, for the whole program or one conversation. For a conversation's bubbles or
// font it can offer one tab per side.
#pragma once

#include "session/screen_context.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class QStackedWidget;

namespace kavo {

class VeradFilterBar;
struct VeradFilterChoice;
class VeradSettingsScaffold;

enum class PreferenceDetail { mode, theme, bubbles, fonts, interfaceFonts };

// "Interface font" in every language but Chinese and Japanese, which have their own.
[[nodiscard]] QString interfaceFontTitle(AppLanguage language);
[[nodiscard]] QString preferenceDetailTitle(const AppState& state, PreferenceDetail detail);

class PreferenceDetailScreen final : public QWidget {
    Q_OBJECT
public:
    // conversationId: a contact id or "group:" and a group id, none for the whole program's preference;
    // outgoing: the side, none for both.
    PreferenceDetailScreen(const ScreenContext& context, PreferenceDetail detail,
                           std::optional<QString> conversationId = std::nullopt,
                           std::optional<bool> outgoing = std::nullopt, bool tabs = false, QWidget* parent = nullptr);

    [[nodiscard]] PreferenceDetail detail() const { return detail_; }
    [[nodiscard]] QString title() const;
    // The sides of the tabs in their order (none: both), empty when the page has one body.
    [[nodiscard]] const std::vector<std::optional<bool>>& tabSides() const { return sides_; }
    [[nodiscard]] VeradFilterBar* tabBar() const { return tabBar_; }
    // The body shown now.
    [[nodiscard]] QWidget* currentBody() const;

private:
    void refresh();
    [[nodiscard]] QWidget* bodyFor(std::optional<bool> side) const;
    [[nodiscard]] std::vector<VeradFilterChoice> tabChoices() const;

    ScreenContext context_;
    PreferenceDetail detail_;
    std::optional<QString> conversationId_;
    std::vector<std::optional<bool>> sides_;
    VeradSettingsScaffold* scaffold_ = nullptr;
    VeradFilterBar* tabBar_ = nullptr;
    QStackedWidget* tabViews_ = nullptr;
    QWidget* single_ = nullptr;
};

// Pushes the page on the navigator of `from` (the context's when it has none); ends when it is popped.
QCoro::Task<void> openPreferenceDetail(QWidget* from, ScreenContext context, PreferenceDetail detail,
                                       std::optional<QString> conversationId = std::nullopt,
                                       std::optional<bool> outgoing = std::nullopt, bool tabs = false);

} // namespace kavo
