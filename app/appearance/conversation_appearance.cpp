// The conversation styles: records, their stored form, and the font functions of chat text.
#include "appearance/conversation_appearance.h"

#include "appearance/bubble_style.h"
#include "base/errors.h"
#include "base/json.h"
#include "platform/preferences.h"
#include "session/app_state.h"
#include "verad/verad_chat_font.h"

namespace kavo {

namespace {

// The key is shared by loading and writing; changing it would leave the styles already stored
// unread.
const QString kStylesKey = QStringLiteral("conversationStylesV72");

const ConversationStyle& emptyStyle()
{
    // One shared object, so conversationStyle can return a reference even when a side has no
    // record.
    static const ConversationStyle empty;
    return empty;
}

// The whole map, each record through toJson, replacing the stored text.
void persistConversationStyles(AppState& state)
{
    // The record is dereferenced without a check, which relies on keys_ and records_ holding the
    // same keys; store and clearConversationStyles keep them in step.
    Json object = Json::object();
    const ConversationStyles& map = ConversationStyles::of(state);
    for (const QString& key : map.keys()) object[key.toStdString()] = map.record(key)->toJson();
    state.requirePreferences().setString(kStylesKey, dumpJsonText(object));
}

} // namespace

ConversationStyle ConversationStyle::fromJson(const Json& object)
{
    // Reads each member on its own, so a bad one does not cost the others. Font and scale are
    // normalised here as well as on writing, because the stored text may hold values the setters
    // would not produce.
    ConversationStyle style;
    if (const Json* bubble = jsonMember(object, "bubble")) style.bubble = jsonString(*bubble);
    if (const Json* font = jsonMember(object, "font"); font && font->is_string())
        style.font = normalizeChatFontFamily(*jsonString(*font));
    if (const Json* scale = jsonMember(object, "scale"); scale && scale->is_number())
        style.scale = normalizeChatFontScale(scale->get<double>());
    return style;
}

Json ConversationStyle::toJson() const
{
    Json object = Json::object();
    if (bubble) object["bubble"] = *bubble;
    if (font) object["font"] = *font;
    if (scale) object["scale"] = *scale;
    return object;
}

VeradTextStyle chatAppearanceTextStyle(const QString& key, double scale, std::optional<QRgb> color)
{
    VeradTextStyle style;
    style.family = chatFontFamilyName(normalizeChatFontFamily(key));
    // A normalised scale of 1.25 gives size 20 and line height 28.
    style.size = 16 * normalizeChatFontScale(scale);
    style.weight = 400;
    style.letterSpacing = 0;
    style.lineHeight = style.size * 1.4;
    style.color = color.value_or(0);
    return style;
}

QString conversationStyleKey(const QString& peerId, bool outgoing)
{
    // Peer "ada" has the keys "ada:out" and "ada:in". The same function serves reading and
    // writing, and these strings are also the member names in the stored JSON.
    return peerId + (outgoing ? QStringLiteral(":out") : QStringLiteral(":in"));
}

ConversationStyles::ConversationStyles(AppState& state) : state_(state) {}

ConversationStyles& ConversationStyles::of(AppState& state)
{
    // A reference to the slot in the tables, so the new map is stored there. The constructor is
    // private, which rules out make_shared.
    std::shared_ptr<ConversationStyles>& held = state.tables().conversationStyles;
    if (!held) held.reset(new ConversationStyles(state));
    return *held;
}

const ConversationStyles* ConversationStyles::find(const AppState& state)
{
    // Never creates the map, so it works on a const state; callers must handle nullptr.
    return state.tables().conversationStyles.get();
}

const ConversationStyle* ConversationStyles::record(const QString& key) const
{
    // The pointer stays good while other keys are added, since the hash holds shared pointers, but
    // not once this key is stored again or the map is cleared.
    const auto found = records_.constFind(key);
    return found == records_.cend() ? nullptr : found->get();
}

void ConversationStyles::store(const QString& key, ConversationStyle style)
{
    // Has to run before the insert, after which the key would always be found and never reach
    // keys_. Replacing a record keeps its place in the order.
    if (!records_.contains(key)) keys_.push_back(key);
    records_.insert(key, std::make_shared<const ConversationStyle>(std::move(style)));
}

void ConversationStyles::clearConversationStyles()
{
    keys_.clear();
    records_.clear();
}

void ConversationStyles::loadConversationStyles(Preferences& preferences)
{
    // Clearing comes first, so each early return below leaves an empty map rather than the
    // previous records.
    clearConversationStyles();
    const QString text = preferences.getString(kStylesKey).value_or(QStringLiteral("{}"));
    Json decoded;
    try {
        decoded = parseJson(text);
    } catch (const FormatError&) {
        // Not JSON: the map stays empty and the text stays stored until the next write replaces it.
        return;
    }
    if (!decoded.is_object()) return;
    for (const auto& [name, value] : decoded.items())
        if (value.is_object()) store(QString::fromStdString(name), ConversationStyle::fromJson(value));
}

void loadConversationStyles(AppState& state, Preferences& preferences)
{
    ConversationStyles::of(state).loadConversationStyles(preferences);
}

const ConversationStyle& conversationStyle(const AppState& state, const QString& peerId, bool outgoing)
{
    const ConversationStyles* map = ConversationStyles::find(state);
    const ConversationStyle* found = map ? map->record(conversationStyleKey(peerId, outgoing)) : nullptr;
    return found ? *found : emptyStyle();
}

ConversationFont conversationFont(const AppState& state, const QString& peerId, bool outgoing)
{
    const ConversationStyle& style = conversationStyle(state, peerId, outgoing);
    // Each half falls back separately: a record with only a scale takes its family from the
    // app-wide setting.
    return {style.font.value_or(state.appearance().chatFontFamily), style.scale.value_or(state.appearance().chatFontScale)};
}

QCoro::Task<void> setConversationStyle(AppState& state, QString peerId, bool outgoing, QString name)
{
    // Works on a copy, so the side's font and scale survive a change of bubble.
    ConversationStyle next = conversationStyle(state, peerId, outgoing);
    // "adaptive" is tested here because named does not know it. On the own side it therefore ends
    // up as jade, as does an unknown name on either side.
    next.bubble = !outgoing && name == QLatin1String("adaptive") ? name : BubbleStyle::named(name).name;
    ConversationStyles::of(state).store(conversationStyleKey(peerId, outgoing), std::move(next));
    // Notified before the write, so listeners already read the new record and show it even if the
    // write throws. As this is a coroutine, the exception is kept in the returned task.
    state.notifyFeatureChange(StateSlice::appearance);
    persistConversationStyles(state);
    co_return;
}

QCoro::Task<void> setConversationFont(AppState& state, QString peerId, std::optional<bool> outgoing,
                                      ConversationFontChoice choice)
{
    std::vector<bool> sides;
    if (outgoing) sides.push_back(*outgoing);
    else sides = {true, false};
    for (const bool side : sides) {
        // Each side starts from its own record, so writing a font to both leaves their bubbles and
        // scales as they were. The choice is read once per side and so must not be moved from.
        ConversationStyle next = conversationStyle(state, peerId, side);
        if (choice.font) next.font = normalizeChatFontFamily(*choice.font);
        if (choice.scale) next.scale = normalizeChatFontScale(*choice.scale);
        ConversationStyles::of(state).store(conversationStyleKey(peerId, side), std::move(next));
    }
    // After the loop, so listeners never see one side changed and the other not.
    state.notifyFeatureChange(StateSlice::appearance);
    persistConversationStyles(state);
    co_return;
}

QString ConversationBubbleStyles::namedStyle(const QString& name) const { return BubbleStyle::named(name).name; }

std::optional<QString> ConversationBubbleStyles::conversationStyle(const QString& peerId, bool fromMe) const
{
    // The namespace is needed: inside the class the plain name finds this member, not the free
    // function.
    return kavo::conversationStyle(state_, peerId, fromMe).bubble;
}

} // namespace kavo
