// Fuzzes the stored form of the conversation styles: a JSON object of style keys whose object values
// read as styles, each of which writes JSON that reads back to the same style, and whose font gives a text
// style of a sane size.
#include "appearance/conversation_appearance.h"
#include "base/json.h"
#include "fuzz/fuzz_harness.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kavo;
    fuzz::refusesCleanly([&] {
        const Json stored = parseJson(fuzz::bytesOf(data, size));
        if (!stored.is_object()) return;
        for (const auto& [key, value] : stored.items()) {
            if (!value.is_object()) continue;
            const ConversationStyle style = ConversationStyle::fromJson(value);
            fuzz::check(ConversationStyle::fromJson(style.toJson()) == style, "a style round trip");
            const VeradTextStyle text = chatAppearanceTextStyle(style.font.value_or(QString()), style.scale.value_or(1.0));
            fuzz::check(std::isfinite(text.size) && text.size > 0, "a text size that is no positive number");
        }
    });
    return 0;
}

std::vector<QByteArray> kavoFuzzSeeds()
{
    return {
        R"({"amy:out":{"bubble":"mint","font":"serif","scale":1.2},"amy:in":{"bubble":"adaptive"},"bo:in":7})",
        R"({"x:out":{"bubble":7,"font":null,"scale":"2"},"x:in":{"scale":1e308},"y:in":{"scale":-1e308,"font":""}})",
        R"({"a:out":{"scale":0},"a:in":{"scale":-0.0,"font":"NotAFont"}})",
        "[]",
        "not json",
    };
}
