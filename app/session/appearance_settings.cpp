// The look-and-feel setters and the bubble style rule.
#include "session/appearance_settings.h"

#include "base/errors.h"
#include "platform/preferences.h"
#include "session/app_state.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <array>
#include <cmath>

namespace kavo {

namespace {

constexpr double kMinFontScale = 0.85;
constexpr double kMaxFontScale = 1.5;

} // namespace

std::optional<double> normalizedFontScale(std::optional<double> scale)
{
    if (!scale || !std::isfinite(*scale)) return std::nullopt;
    return std::clamp(*scale, kMinFontScale, kMaxFontScale);
}

QString normalizeChatFontFamily(const QString& family)
{
    static const std::array<const char*, 9> known{"system", "sans",  "serif", "mono",     "nunito",
                                                  "comfortaa", "exo", "lora", "jetbrains"};
    for (const char* name : known)
        if (family == QLatin1String(name)) return family;
    return QStringLiteral("system");
}

QString appearanceModeName(AppearanceMode mode)
{
    switch (mode) {
    case AppearanceMode::light: return QStringLiteral("light");
    case AppearanceMode::dark: return QStringLiteral("dark");
    case AppearanceMode::system: break;
    }
    return QStringLiteral("system");
}

AppearanceSettings::AppearanceSettings(AppState& state, std::shared_ptr<const BubbleStylePort> bubbleStyles)
    : state_(state), bubbleStyles_(std::move(bubbleStyles))
{
}

void AppearanceSettings::setAccountNamesVisible(bool visible)
{
    Preferences& preferences = state_.requirePreferences();
    state_.appearance().accountNamesVisible = visible;
    preferences.setBool(QStringLiteral("accountNamesVisible"), visible);
    state_.notifyFeatureChange(StateSlice::appearance);
}

void AppearanceSettings::setChatFontFamily(const QString& family)
{
    Preferences& preferences = state_.requirePreferences();
    state_.appearance().chatFontFamily = normalizeChatFontFamily(family);
    state_.notifyFeatureChange(StateSlice::appearance);
    preferences.setString(QStringLiteral("chatFontFamily"), state_.appearance().chatFontFamily);
}

void AppearanceSettings::setChatFontScale(double scale)
{
    const std::optional<double> normalized = normalizedFontScale(scale);
    if (!normalized) return;
    Preferences& preferences = state_.requirePreferences();
    state_.appearance().chatFontScale = *normalized;
    state_.notifyFeatureChange(StateSlice::appearance);
    preferences.setDouble(QStringLiteral("chatFontScale"), *normalized);
}

void AppearanceSettings::setInterfaceFont(std::optional<QString> family, std::optional<double> scale)
{
    Preferences& preferences = state_.requirePreferences();
    AppearanceSlice& appearance = state_.appearance();
    if (family) appearance.interfaceFontFamily = normalizeChatFontFamily(*family);
    if (const std::optional<double> normalized = normalizedFontScale(scale)) appearance.interfaceFontScale = *normalized;
    state_.notifyFeatureChange(StateSlice::appearance);
    preferences.setString(QStringLiteral("interfaceFontFamily"), appearance.interfaceFontFamily);
    preferences.setDouble(QStringLiteral("interfaceFontScale"), appearance.interfaceFontScale);
}

void AppearanceSettings::setAppearanceMode(AppearanceMode mode)
{
    Preferences& preferences = state_.requirePreferences();
    state_.appearance().appearanceMode = mode;
    state_.notifyFeatureChange(StateSlice::appearance);
    preferences.setString(QStringLiteral("appearanceMode"), appearanceModeName(mode));
}

void AppearanceSettings::setAppVisualTheme(const QString& themeName)
{
    Preferences& preferences = state_.requirePreferences();
    state_.appearance().visualThemeName = themeName;
    state_.notifyFeatureChange(StateSlice::appearance);
    preferences.setString(QStringLiteral("app_visual_theme"), themeName);
}

void AppearanceSettings::setBubbleTheme(const QString& name)
{
    Preferences& preferences = state_.requirePreferences();
    AppearanceSlice& appearance = state_.appearance();
    appearance.bubbleTheme = bubbleStyles_->namedStyle(name);
    state_.notifyFeatureChange(StateSlice::appearance);
    preferences.setString(QStringLiteral("bubbleTheme"), appearance.bubbleTheme);
    QJsonObject themes;
    for (auto it = appearance.conversationBubbleThemes.cbegin(); it != appearance.conversationBubbleThemes.cend(); ++it)
        themes.insert(it.key(), it.value());
    preferences.setString(QStringLiteral("conversationBubbleThemes"),
                          QString::fromUtf8(QJsonDocument(themes).toJson(QJsonDocument::Compact)));
}

QString bubbleStyleNameFor(const AppState& state, const BubbleStylePort& styles, const QString& peerId, bool fromMe)
{
    const std::optional<QString> own = styles.conversationStyle(peerId, fromMe);
    if (!fromMe && (!own || *own == QLatin1String("adaptive"))) return QStringLiteral("adaptive");
    QString name;
    if (own) name = *own;
    else name = state.appearance().conversationBubbleThemes.value(peerId, state.appearance().bubbleTheme);
    return styles.namedStyle(name);
}

QString AppearanceSettings::bubbleStyleName(const QString& peerId, bool fromMe) const
{
    return bubbleStyleNameFor(state_, *bubbleStyles_, peerId, fromMe);
}

} // namespace kavo
