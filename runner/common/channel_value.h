// A value of the standard method codec in plain C++: what the runner reads and answers on a channel.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace kavo::runner {

// Immutable; copies share their lists and maps. Texts are UTF-8.
class ChannelValue final {
public:
    using Bytes = std::vector<std::uint8_t>;
    using List = std::vector<ChannelValue>;
    using Map = std::map<std::string, ChannelValue>;

    ChannelValue() = default;
    ChannelValue(bool value) : value_(value) {}
    ChannelValue(std::int32_t value) : value_(value) {}
    ChannelValue(std::int64_t value) : value_(value) {}
    ChannelValue(double value) : value_(value) {}
    ChannelValue(std::string value) : value_(std::move(value)) {}
    ChannelValue(const char* value) : value_(std::string(value)) {}
    ChannelValue(Bytes value) : value_(std::make_shared<const Bytes>(std::move(value))) {}
    ChannelValue(List value) : value_(std::make_shared<const List>(std::move(value))) {}
    ChannelValue(Map value) : value_(std::make_shared<const Map>(std::move(value))) {}

    [[nodiscard]] bool isNull() const { return std::holds_alternative<std::monostate>(value_); }
    [[nodiscard]] bool isBool() const { return std::holds_alternative<bool>(value_); }
    [[nodiscard]] bool isInt32() const { return std::holds_alternative<std::int32_t>(value_); }
    [[nodiscard]] bool isInt64() const { return std::holds_alternative<std::int64_t>(value_); }
    [[nodiscard]] bool isDouble() const { return std::holds_alternative<double>(value_); }
    [[nodiscard]] bool isText() const { return std::holds_alternative<std::string>(value_); }
    [[nodiscard]] bool isBytes() const { return std::holds_alternative<std::shared_ptr<const Bytes>>(value_); }
    [[nodiscard]] bool isList() const { return std::holds_alternative<std::shared_ptr<const List>>(value_); }
    [[nodiscard]] bool isMap() const { return std::holds_alternative<std::shared_ptr<const Map>>(value_); }

    // Each accessor gives its kind's value, or that kind's empty value when this is another kind.
    [[nodiscard]] bool asBool() const;
    [[nodiscard]] std::int32_t asInt32() const;
    [[nodiscard]] std::int64_t asInt64() const;
    [[nodiscard]] double asDouble() const;
    [[nodiscard]] const std::string& asText() const;
    [[nodiscard]] const Bytes& asBytes() const;
    [[nodiscard]] const List& asList() const;
    [[nodiscard]] const Map& asMap() const;

    // The entry of a map under `key`, or null when this is no map or has no such key.
    [[nodiscard]] const ChannelValue* find(const std::string& key) const;

    // Same kind and same content, recursively (an int32 never equals an int64 of the same number).
    friend bool operator==(const ChannelValue& a, const ChannelValue& b);

private:
    std::variant<std::monostate, bool, std::int32_t, std::int64_t, double, std::string,
                 std::shared_ptr<const Bytes>, std::shared_ptr<const List>, std::shared_ptr<const Map>>
        value_;
};

} // namespace kavo::runner
