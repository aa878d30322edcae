// Strict comparison of codec values for the tests: same kinds all the way down, doubles by their bits.
#pragma once

#include <QVariant>

#include <cstring>

// Compares kinds before values, so an int 7 and an int64 7 differ, and goes down into lists and
// maps.
inline bool sameCodecValue(const QVariant& a, const QVariant& b)
{
    if (a.typeId() != b.typeId()) return false;
    switch (a.typeId()) {
    case QMetaType::UnknownType:
        return true;
    case QMetaType::Double: {
        const double x = a.toDouble(), y = b.toDouble();
        // By its bits a NaN equals itself, and -0.0 differs from 0.0; == would say the opposite in
        // both cases.
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    case QMetaType::QVariantList: {
        const QVariantList x = a.toList(), y = b.toList();
        if (x.size() != y.size()) return false;
        for (qsizetype i = 0; i < x.size(); ++i)
            if (!sameCodecValue(x[i], y[i])) return false;
        return true;
    }
    case QMetaType::QVariantMap: {
        const QVariantMap x = a.toMap(), y = b.toMap();
        // With equal keys, y.value() below cannot return a default for a missing one.
        if (x.keys() != y.keys()) return false;
        for (auto it = x.cbegin(); it != x.cend(); ++it)
            if (!sameCodecValue(it.value(), y.value(it.key()))) return false;
        return true;
    }
    default:
        return a == b;
    }
}
