// The small "Edited" label of an edited post or comment; its tooltip tells when, in local time. An item
// without a readable edit time shows nothing and takes no space.
#pragma once

#include "base/json_fwd.h"

#include <QString>
#include <QTimeZone>
#include <QWidget>

namespace kavo {

class SocialController;
class Timestamp;

// "2025-03-07 09:05:03.250" in the zone, with three more digits when the microseconds are not zero.
[[nodiscard]] QString socialEditedTime(const Timestamp& when, const QTimeZone& zone = QTimeZone::systemTimeZone());

class SocialEditedMarker final : public QWidget {
public:
    SocialEditedMarker(SocialController& social, const Json& item, QWidget* parent = nullptr);
    // The tooltip's text; empty when the marker shows nothing.
    [[nodiscard]] const QString& tooltipText() const { return tooltip_; }

private:
    QString tooltip_;
};

} // namespace kavo
