// The share intake's ports over contact cards and the shared files' texts.
#include "contacts/external_share_ports.h"

#include "contacts/contact_card.h"
#include "media/external_share_files.h"

namespace kavo {

// Fills the share intake's callbacks with functions that hold no state of their own: one parses a
// shared text as a contact card and yields its account id or nothing, the others fetch a text in
// the language passed with each call.
ExternalSharePorts externalSharePorts()
{
    ExternalSharePorts ports;
    ports.contactCardAccountId = [](const QString& text) -> std::optional<QString> {
        const std::optional<ContactCardLink> card = parseContactCard(text);
        if (!card) return std::nullopt;
        return card->id;
    };
    ports.unusableText = [](AppLanguage language) { return externalShareText(language, QStringLiteral("unusable")); };
    ports.skippedNotice = [](AppLanguage language, const QStringList& names) {
        return externalShareSkippedNotice(language, names);
    };
    return ports;
}

} // namespace kavo
