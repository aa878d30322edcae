// A value of the standard method codec in plain C++: what the runner reads and answers on a channel.
#include "runner/common/channel_value.h"

namespace kavo::runner {
namespace {

// Reads the variant without throwing: an accessor asked for another kind gives false, zero or an
// empty value. Those that return a reference fall back to one static empty object per type, which
// outlives the call. Bytes, lists and maps sit behind shared pointers and are reached through
// sharedOrEmpty, on which find and the comparison build.
template <typename T> const T& emptyOf()
{
    static const T empty;
    return empty;
}

template <typename T, typename Variant> const T& sharedOrEmpty(const Variant& value)
{
    // Kind and pointer are both tested, since a moved-from value keeps its kind but holds a null
    // pointer.
    const auto* shared = std::get_if<std::shared_ptr<const T>>(&value);
    return shared && *shared ? **shared : emptyOf<T>();
}

} // namespace

bool ChannelValue::asBool() const
{
    const auto* value = std::get_if<bool>(&value_);
    return value && *value;
}

std::int32_t ChannelValue::asInt32() const
{
    const auto* value = std::get_if<std::int32_t>(&value_);
    return value ? *value : 0;
}

std::int64_t ChannelValue::asInt64() const
{
    // Nothing is widened: a value holding the int32 5 gives 0 here.
    const auto* value = std::get_if<std::int64_t>(&value_);
    return value ? *value : 0;
}

double ChannelValue::asDouble() const
{
    const auto* value = std::get_if<double>(&value_);
    return value ? *value : 0.0;
}

const std::string& ChannelValue::asText() const
{
    const auto* value = std::get_if<std::string>(&value_);
    return value ? *value : emptyOf<std::string>();
}

const ChannelValue::Bytes& ChannelValue::asBytes() const { return sharedOrEmpty<Bytes>(value_); }
const ChannelValue::List& ChannelValue::asList() const { return sharedOrEmpty<List>(value_); }
const ChannelValue::Map& ChannelValue::asMap() const { return sharedOrEmpty<Map>(value_); }

const ChannelValue* ChannelValue::find(const std::string& key) const
{
    if (!isMap()) return nullptr;
    const Map& map = asMap();
    const auto entry = map.find(key);
    // The pointer leads into the shared map, so it is good only while some copy of this value
    // lives.
    return entry == map.end() ? nullptr : &entry->second;
}

bool operator==(const ChannelValue& a, const ChannelValue& b)
{
    if (a.value_.index() != b.value_.index()) return false;
    // Comparing the variants directly would compare shared pointers by address, so these three
    // kinds compare their contents.
    if (a.isBytes()) return a.asBytes() == b.asBytes();
    if (a.isList()) return a.asList() == b.asList();
    if (a.isMap()) return a.asMap() == b.asMap();
    return a.value_ == b.value_;
}

} // namespace kavo::runner
