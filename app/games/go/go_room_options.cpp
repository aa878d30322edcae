// The go room options.
#include "games/go/go_room_options.h"

#include "games/go/go_strings.h"

#include <nlohmann/json.hpp>

#include <QPointer>
#include <QWidget>

#include <string>

namespace kavo::go {
namespace {

// The texts follow the context while it lives, English after.
QString optionText(const QPointer<const QWidget>& context, const char* key)
{
    return goText(context.data(), QString::fromLatin1(key));
}

// Anything but an integer under the key counts as no handicap, including a missing key, the text
// "3" or a value that is not an object.
std::int64_t handicapOf(const Json& choices)
{
    const auto found = choices.is_object() ? choices.find("handicap") : choices.end();
    if (found == choices.end() || !found->is_number_integer()) return 0;
    return found->get<std::int64_t>();
}

} // namespace

std::vector<GameSheetVariant> goSizeVariants(const QWidget* context)
{
    std::vector<GameSheetVariant> variants;
    for (const int size : {9, 13, 19}) variants.push_back({QStringLiteral("go_%1").arg(size), goSizeText(context, size)});
    return variants;
}

std::vector<GameSheetExtra> goInviteExtras(const QWidget* context)
{
    // The callbacks may run after the widget is gone; the QPointer then turns null instead of
    // dangling.
    const QPointer<const QWidget> held(context);
    GameSheetExtra handicap;
    handicap.key = QStringLiteral("handicap");
    handicap.label = goText(context, QStringLiteral("handicap"));
    handicap.initial = 0;
    handicap.options = [held](const std::optional<QString>& variant) {
        // No chosen variant compares unequal to both ids, so it gets the shorter list, 0 to 5, as
        // 9 lines does.
        const int top = variant == u"go_13" || variant == u"go_19" ? 9 : 5;
        std::vector<GameSheetExtra::Choice> choices;
        for (int n = 0; n <= top; ++n) choices.push_back({n, goHandicapLabel(held.data(), n)});
        return choices;
    };
    handicap.note = [held](const std::optional<QString>&, const Json& choices) -> std::optional<QString> {
        if (handicapOf(choices) < 1) return std::nullopt;
        return optionText(held, "handicap_invite_hint");
    };
    GameSheetExtra side;
    side.key = QStringLiteral("side");
    side.label = goText(context, QStringLiteral("your_stones"));
    side.initial = "random";
    side.options = [held](const std::optional<QString>&) {
        return std::vector<GameSheetExtra::Choice>{{"black", optionText(held, "black_short")},
                                                   {"white", optionText(held, "white_short")},
                                                   {"random", optionText(held, "side_random")}};
    };
    return {handicap, side};
}

// Turns the sheet's answers into room options; keys other than handicap and side are carried over.
// Handicap 3 with side black becomes colors guest_first and handicap 3, since White, here the
// guest, opens.
Json goInviteOptions(const Json& choices)
{
    Json options = choices.is_object() ? choices : Json::object();
    const std::int64_t handicap = handicapOf(options);
    const auto side = options.find("side");
    // The text is copied out before the erase calls, which may invalidate the iterator. A missing
    // or non-text side counts as random.
    const std::string chosen = side != options.end() && side->is_string() ? side->get<std::string>() : "random";
    options.erase("handicap");
    options.erase("side");
    // With two or more stones White moves first, so the same colour moves the host to the other seat.
    const bool whiteFirst = handicap >= 2;
    // The value tells who moves first, not who holds which stones: host_white is sent for a host
    // with Black in an even game and for one with White against two or more handicap stones.
    if (chosen == "black") options["colors"] = whiteFirst ? "guest_first" : "host_white";
    else if (chosen == "white") options["colors"] = whiteFirst ? "host_white" : "guest_first";
    else options["colors"] = "random";
    // The key was erased above and returns only for 1 or more, so an even game carries no handicap
    // entry.
    if (handicap >= 1) options["handicap"] = handicap;
    return goRoomOptions(options);
}

// An existing scoring entry is overwritten, and input that is not an object is replaced by one
// holding only the scoring.
Json goRoomOptions(const Json& options)
{
    Json made = options.is_object() ? options : Json::object();
    made["scoring"] = "agree";
    return made;
}

} // namespace kavo::go
