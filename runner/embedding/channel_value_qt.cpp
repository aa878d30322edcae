// Channel values between the engine's QVariant form and the runner's plain form.
#include "runner/embedding/channel_value_qt.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <limits>

namespace kavo::runner {

// Translates values kind by kind, with lists and maps calling the same function again for their
// items. The way back does not restore every QVariant type: a string list returns as a variant
// list, a hash as a map and a float as a double. Whatever matches no kind becomes an empty value
// in either direction.
ChannelValue toChannelValue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return ChannelValue(value.toBool());
    case QMetaType::Int:
        return ChannelValue(std::int32_t(value.toInt()));
    case QMetaType::UInt: {
        const uint number = value.toUInt();
        // Takes the narrower signed kind that fits: 2147483647 stays 32-bit, while 2147483648 goes
        // to 64-bit, because a 32-bit cast would turn it negative.
        if (number <= uint(std::numeric_limits<std::int32_t>::max())) return ChannelValue(std::int32_t(number));
        return ChannelValue(std::int64_t(number));
    }
    case QMetaType::LongLong:
        return ChannelValue(std::int64_t(value.toLongLong()));
    case QMetaType::ULongLong: {
        const qulonglong number = value.toULongLong();
        if (number <= qulonglong(std::numeric_limits<std::int64_t>::max())) return ChannelValue(std::int64_t(number));
        // Above 9223372036854775807 a signed 64-bit cast would come out negative. A double keeps
        // the magnitude but has 53 bits of precision, so the last digits may change.
        return ChannelValue(double(number));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return ChannelValue(value.toDouble());
    case QMetaType::QString:
        return ChannelValue(value.toString().toStdString());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return ChannelValue(ChannelValue::Bytes(bytes.begin(), bytes.end()));
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        ChannelValue::List items;
        for (const QVariant& item : value.toList()) items.push_back(toChannelValue(item));
        return ChannelValue(std::move(items));
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        ChannelValue::Map entries;
        // Converts a hash to a map as well, so one loop serves both cases.
        const QVariantMap map = value.toMap();
        for (auto entry = map.begin(); entry != map.end(); ++entry)
            entries.emplace(entry.key().toStdString(), toChannelValue(entry.value()));
        return ChannelValue(std::move(entries));
    }
    default:
        return {};
    }
}

QVariant toVariant(const ChannelValue& value)
{
    if (value.isBool()) return value.asBool();
    // The casts here and below choose the QVariant type, Int or LongLong, so toChannelValue finds
    // the same integer width on the way back.
    if (value.isInt32()) return int(value.asInt32());
    if (value.isInt64()) return qlonglong(value.asInt64());
    if (value.isDouble()) return value.asDouble();
    if (value.isText()) return QString::fromStdString(value.asText());
    if (value.isBytes()) {
        const ChannelValue::Bytes& bytes = value.asBytes();
        // The explicit size keeps zero bytes inside the data, and the constructor copies, so the
        // result does not depend on the lifetime of the source value.
        return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    }
    if (value.isList()) {
        QVariantList items;
        for (const ChannelValue& item : value.asList()) items.append(toVariant(item));
        return items;
    }
    if (value.isMap()) {
        QVariantMap entries;
        for (const auto& [key, item] : value.asMap()) entries.insert(QString::fromStdString(key), toVariant(item));
        return entries;
    }
    return {};
}

} // namespace kavo::runner
