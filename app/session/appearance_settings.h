// The local look-and-feel preferences (appearance mode, visual theme, fonts, bubble theme, whether
// account names show) and the rule that picks the bubble style of a message.
#pragma once

#include "session/app_state_slices.h"

#include <QString>

#include <memory>
#include <optional>

namespace kavo {

class AppState;

// What personalisation knows of bubble styles and of each conversation's own style.
class BubbleStylePort {
public:
    virtual ~BubbleStylePort() = default;
    // The name of the style a name gives: the name itself when the style table knows it ("accent"
    // included), else the name of the table's first style.
    [[nodiscard]] virtual QString namedStyle(const QString& name) const = 0;
    // The bubble style name a conversation chose for one side, or none.
    [[nodiscard]] virtual std::optional<QString> conversationStyle(const QString& peerId, bool fromMe) const = 0;
};

// A known chat font family key, else "system".
[[nodiscard]] QString normalizeChatFontFamily(const QString& family);
// A font scale within 0.85..1.5; none for a scale that is not finite.
[[nodiscard]] std::optional<double> normalizedFontScale(std::optional<double> scale);
// The stored name of an appearance mode: "system", "light" or "dark".
[[nodiscard]] QString appearanceModeName(AppearanceMode mode);

// The bubble style name of a message under the table and the conversation styles of the port: received
// messages of a conversation without a style of its own are "adaptive"; own messages follow the
// conversation's style, else its bubble theme, else the global one.
[[nodiscard]] QString bubbleStyleNameFor(const AppState& state, const BubbleStylePort& styles, const QString& peerId,
                                         bool fromMe);

// Each setter changes the state, notifies and writes its preference (a later start reads it back);
// StateError before init opened the preferences.
class AppearanceSettings final {
public:
    AppearanceSettings(AppState& state, std::shared_ptr<const BubbleStylePort> bubbleStyles);

    // Notifies after the write, unlike the others.
    void setAccountNamesVisible(bool visible);
    void setChatFontFamily(const QString& family);
    // A scale that is not finite changes nothing; others are kept within 0.85..1.5.
    void setChatFontScale(double scale);
    // Either may be left out; both preferences are written with the current values.
    void setInterfaceFont(std::optional<QString> family, std::optional<double> scale);
    void setAppearanceMode(AppearanceMode mode);
    void setAppVisualTheme(const QString& themeName);
    // An unknown name is stored as the first style's name.
    void setBubbleTheme(const QString& name);

    // The bubble style name of a message: received messages of a conversation without a style of its
    // own are "adaptive"; own messages follow the conversation's bubble theme, else the global one.
    [[nodiscard]] QString bubbleStyleName(const QString& peerId, bool fromMe = true) const;

private:
    AppState& state_;
    std::shared_ptr<const BubbleStylePort> bubbleStyles_;
};

} // namespace kavo
