// Points in time as microseconds since the Unix epoch, UTC, with the one text form Kavos stores and sends.
#pragma once

#include <QString>
#include <QStringView>

#include <compare>
#include <cstdint>
#include <optional>

class QDateTime;

namespace kavo {

class Timestamp final {
public:
    constexpr Timestamp() = default;

    [[nodiscard]] static constexpr Timestamp fromMicros(std::int64_t micros) { return Timestamp(micros); }
    [[nodiscard]] static constexpr Timestamp fromMillis(std::int64_t millis) { return Timestamp(millis * 1000); }
    [[nodiscard]] static Timestamp fromDateTime(const QDateTime& dateTime);

    [[nodiscard]] constexpr std::int64_t micros() const { return micros_; }
    // Floor division, so times before the epoch round down like the microseconds do.
    [[nodiscard]] constexpr std::int64_t millis() const
    {
        return micros_ >= 0 ? micros_ / 1000 : -((-micros_ + 999) / 1000);
    }
    [[nodiscard]] QDateTime toDateTime() const;

    // "2024-05-06T07:08:09.123456Z": UTC with exactly six fractional digits, so that text order is time order
    // (years 0 to 9999; others take a sign and six digits).
    [[nodiscard]] QString toIso() const;

    // Strict ISO-8601: date, "T" or a space, hh:mm[:ss[.fraction]], then "Z", a "+hh:mm"/"+hhmm" offset, or
    // nothing for local time. A date alone is local midnight. Extra fractional digits are cut to microseconds.
    [[nodiscard]] static std::optional<Timestamp> tryParse(QStringView text);
    // As tryParse, with a FormatError that repeats the text.
    [[nodiscard]] static Timestamp parse(QStringView text);

    [[nodiscard]] constexpr Timestamp plusMicros(std::int64_t micros) const { return Timestamp(micros_ + micros); }
    [[nodiscard]] constexpr Timestamp plusMillis(std::int64_t millis) const { return Timestamp(micros_ + millis * 1000); }
    [[nodiscard]] constexpr std::int64_t microsSince(Timestamp earlier) const { return micros_ - earlier.micros_; }

    constexpr auto operator<=>(const Timestamp&) const = default;

private:
    constexpr explicit Timestamp(std::int64_t micros) : micros_(micros) {}

    std::int64_t micros_ = 0;
};

} // namespace kavo
