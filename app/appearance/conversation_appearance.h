// How each conversation looks on each side: its bubble style, chat font and text size, the map of those
// records that AppState keeps, their stored form under "conversationStylesV72", and the font functions
// every chat screen turns a font key and a scale into a text style with.
#pragma once

#include "base/json_fwd.h"
#include "session/appearance_settings.h"
#include "session/conversation_styles_port.h"
#include "verad/verad_type.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QRgb>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace kavo {

class AppState;
class Preferences;

// One side of a conversation; every member optional. The empty style stands for a side with nothing set.
struct ConversationStyle {
    std::optional<QString> bubble;
    std::optional<QString> font;
    std::optional<double> scale;

    // "bubble" kept as stored when a string, "font" normalised when a string, "scale" normalised when a
    // number; a member of another type reads as absent.
    [[nodiscard]] static ConversationStyle fromJson(const Json& object);
    // The present members under "bubble", "font", "scale", in that order.
    [[nodiscard]] Json toJson() const;
    friend bool operator==(const ConversationStyle&, const ConversationStyle&) = default;
};

// A side's effective font: the record's own members, each falling back on the app-wide value alone.
struct ConversationFont {
    QString family;
    double scale = 1.0;
    friend bool operator==(const ConversationFont&, const ConversationFont&) = default;
};

// The text style of chat text: the key's family, size 16 times the normalised scale, letter spacing 0,
// line height 1.4 times the size, and the colour when one is given (else 0, for the caller to set).
[[nodiscard]] VeradTextStyle chatAppearanceTextStyle(const QString& key, double scale, std::optional<QRgb> color = std::nullopt);

// The map of every conversation's records, owned by the state's tables and made empty with it; a
// record is replaced, never changed. It outlives sign-out and account changes: its keys name peers.
class ConversationStyles final : public QObject, public ConversationStylesPort {
    Q_OBJECT
public:
    // The state's map, made on first use.
    [[nodiscard]] static ConversationStyles& of(AppState& state);
    // None while nothing made the map.
    [[nodiscard]] static const ConversationStyles* find(const AppState& state);

    // Style keys in the order they were first added.
    [[nodiscard]] const QStringList& keys() const { return keys_; }
    // The record under the key, or nullptr.
    [[nodiscard]] const ConversationStyle* record(const QString& key) const;
    void store(const QString& key, ConversationStyle style);

    void loadConversationStyles(Preferences& preferences) override;
    void clearConversationStyles() override;

private:
    ConversationStyles(AppState& state);

    AppState& state_;
    QStringList keys_;
    QHash<QString, std::shared_ptr<const ConversationStyle>> records_;
};

// The style key of a side: the peer id, a colon, "out" or "in".
[[nodiscard]] QString conversationStyleKey(const QString& peerId, bool outgoing);

// Empties the map, then reads "conversationStylesV72": text that is not JSON, or JSON that is not an
// object, leaves it empty without a word; members whose value is not an object are skipped.
void loadConversationStyles(AppState& state, Preferences& preferences);
// The stored record of a side, else the empty style.
[[nodiscard]] const ConversationStyle& conversationStyle(const AppState& state, const QString& peerId, bool outgoing);
[[nodiscard]] ConversationFont conversationFont(const AppState& state, const QString& peerId, bool outgoing);

// Stores the side's bubble ("adaptive" kept for the received side; any other name as BubbleStyle.named
// gives it), notifies, then writes the whole map. A refused write propagates after the map changed.
QCoro::Task<void> setConversationStyle(AppState& state, QString peerId, bool outgoing, QString name);

// What a font write changes: a family, a scale, or both; a member left out keeps the side's own.
struct ConversationFontChoice {
    std::optional<QString> font;
    std::optional<double> scale;
};
// The given side, or both (own first) when none: one notification, one write.
QCoro::Task<void> setConversationFont(AppState& state, QString peerId, std::optional<bool> outgoing,
                                      ConversationFontChoice choice);

// The style table and the map as the appearance settings ask for a conversation's bubble.
class ConversationBubbleStyles final : public BubbleStylePort {
public:
    explicit ConversationBubbleStyles(const AppState& state) : state_(state) {}

    [[nodiscard]] QString namedStyle(const QString& name) const override;
    [[nodiscard]] std::optional<QString> conversationStyle(const QString& peerId, bool fromMe) const override;

private:
    const AppState& state_;
};

} // namespace kavo
