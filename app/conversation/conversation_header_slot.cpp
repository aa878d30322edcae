#include "conversation/conversation_header_slot.h"

#include "conversation/verad_conversation_header.h"

namespace kavo {

bool ConversationHeaderSlot::refresh(QVBoxLayout* column, const ThreadHeading& heading, const ConversationHeaderPlace& place,
                                     bool pane, AppLanguage language, bool force)
{
    QStringList parts{heading.title,          heading.subtitle,        QString::number(place.back),
                      QString::number(place.embedded), QString::number(pane), QString::number(place.inset),
                      QString::number(int(language))};
    parts << face_.looks();
    const QString signature = parts.join(QLatin1Char('\x1f'));
    if (!force && header_ && signature == signature_) return false;
    signature_ = signature;

    VeradConversationHeaderOptions options;
    options.title = heading.title;
    options.subtitle = heading.subtitle;
    options.language = language;
    options.extraInset = place.inset;
    options.pane = pane;
    offerConversationBack(page_, place, options, face_.backKey(), face_.backName());
    face_.fill(options);
    auto* header = new VeradConversationHeader(std::move(options));
    header->setObjectName(face_.headerKey());
    face_.made(*header);
    placeConversationHeader(column, header_, header);
    header_ = header;
    return true;
}

} // namespace kavo
