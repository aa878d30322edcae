/*
 * Turns the "edited_at" text of a post or comment into a muted label with one word in the app's
 * language. When the member is missing, is no string or does not parse, the marker collapses and
 * hides; otherwise the word and the time in the system's zone become both tooltip and accessible
 * name.
 */
#include "social/social_edited_marker.h"

#include "base/json.h"
#include "base/timestamp.h"
#include "session/app_state.h"
#include "social/social_controller.h"
#include "social/social_items.h"
#include "social/social_pages.h"
#include "verad/verad_text_fit.h"
#include "verad/verad_tokens.h"

#include <QHBoxLayout>

namespace kavo {

QString socialEditedTime(const Timestamp& when, const QTimeZone& zone)
{
    const std::int64_t micros = when.micros();
    // Rounds down before 1970 too, where plain division would round towards zero: -1 microsecond
    // gives -1 ms and leaves 999, so the rest below stays within 0 to 999.
    const std::int64_t floorMillis = micros >= 0 ? micros / 1000 : -((-micros + 999) / 1000);
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(floorMillis, zone);
    QString text = local.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    const std::int64_t extra = micros - floorMillis * 1000;
    // The digits follow the milliseconds without a separator, padded to three: 3250007
    // microseconds in UTC ends in "03.250" and then "007".
    if (extra != 0) text += QStringLiteral("%1").arg(extra, 3, 10, QLatin1Char('0'));
    return text;
}

SocialEditedMarker::SocialEditedMarker(SocialController& social, const Json& item, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const Json* edited = jsonMember(item, "edited_at");
    const std::optional<QString> text = edited ? jsonString(*edited) : std::nullopt;
    const std::optional<Timestamp> when = text ? Timestamp::tryParse(*text) : std::nullopt;
    if (!when) {
        // Nothing to show: no place either.
        setFixedSize(0, 0);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        hide();
        return;
    }
    const AppLanguage language = social.appState().config().language();
    const QString word = language == AppLanguage::zh   ? QStringLiteral("已编辑")
                         : language == AppLanguage::ja ? QStringLiteral("編集済み")
                                                       : QStringLiteral("Edited");
    setObjectName(QStringLiteral("social-edited-") + socialIdText(item.value("id", Json())));
    auto* label = new SocialToneLabel(word, &VeradTokens::inkMuted, this);
    label->setFont(veradPlainFont(12, 400));
    layout->addWidget(label);
    tooltip_ = word + QStringLiteral(" · ") + socialEditedTime(*when);
    setToolTip(tooltip_);
    setAccessibleName(tooltip_);
}

} // namespace kavo
