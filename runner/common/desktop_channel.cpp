// The runner's end of the desktop channel: which method does what, and what it answers.
#include "runner/common/desktop_channel.h"

#include "runner/common/channel_messenger.h"

namespace kavo::runner {

// Maps each method name to one step on DesktopShellActions and a reply. Arguments are read
// leniently through StringArgumentOr, which gives the fallback when the arguments are no map, the
// key is missing or the value is no text. notificationClickedCall serves the other direction and
// builds the call that reports a clicked notification.
std::string StringArgumentOr(const ChannelValue& arguments, const std::string& key, const std::string& fallback)
{
    const ChannelValue* value = arguments.find(key);
    // A text that is present but empty is kept; the fallback does not replace it.
    return value && value->isText() ? value->asText() : fallback;
}

std::optional<ChannelValue> answerDesktopCall(DesktopShellActions& actions, const ChannelCall& call)
{
    const std::string& method = call.method;
    const ChannelValue& arguments = call.arguments;
    if (method == "notify") {
        actions.notify(StringArgumentOr(arguments, "title", "Kavos"), StringArgumentOr(arguments, "body", ""),
                       StringArgumentOr(arguments, "conversation_id", ""),
                       StringArgumentOr(arguments, "message_id", ""));
        return ChannelValue(true);
    }
    if (method == "flash") {
        actions.flash();
        return ChannelValue(true);
    }
    if (method == "isForeground") return ChannelValue(actions.isForeground());
    if (method == "setCloseToTray") {
        // Anything but a true bool turns this off, even the int32 1, and the reply tells the
        // caller which state was applied.
        const bool on = arguments.isBool() && arguments.asBool();
        actions.setCloseToTray(on);
        return ChannelValue(on);
    }
    if (method == "setLabels") {
        // Starts from a fresh set, so a label left out goes to its fallback here and does not keep
        // its earlier text.
        DesktopLabels labels;
        labels.tooltip = StringArgumentOr(arguments, "tooltip", "Kavos");
        labels.open = StringArgumentOr(arguments, "open", "Open Kavos");
        labels.quit = StringArgumentOr(arguments, "quit", "Quit");
        labels.trayTitle = StringArgumentOr(arguments, "tray_title", "Kavos");
        // Unlike the start value, a missing body is empty: the first hide then shows no balloon.
        labels.trayBody = StringArgumentOr(arguments, "tray_body", "");
        actions.setLabels(labels);
        return ChannelValue(true);
    }
    if (method == "version") {
        return ChannelValue(ChannelValue::Map{{"name", ChannelValue(kVersionName)}, {"build", ChannelValue(kVersionBuild)}});
    }
    if (method == "show") {
        actions.showMainWindow();
        return ChannelValue(true);
    }
    if (method == "quit") {
        // The reply is made only after requestQuit returns.
        actions.requestQuit();
        return ChannelValue(true);
    }
    // No value means the method is unknown, which differs from a ChannelValue holding null.
    return std::nullopt;
}

ChannelCall notificationClickedCall(const std::string& conversationId, const std::string& messageId)
{
    // Both keys are present even when an id is empty, so the receiver finds a text under each.
    return {kNotificationClickedMethod,
            ChannelValue(ChannelValue::Map{{"conversation_id", ChannelValue(conversationId)},
                                           {"message_id", ChannelValue(messageId)}})};
}

} // namespace kavo::runner
