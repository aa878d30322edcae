// The status line carries errors and progress only: the texts of the success confirmations never reach it.
#pragma once

#include <QString>
#include <QStringList>

namespace kavo {

class LocalText;

// The keys of the success confirmations that the account, contact, lock, push, appearance and share
// operations set.
[[nodiscard]] const QStringList& successConfirmationKeys();

// The text as the status line keeps it: empty for a success confirmation in the given language.
[[nodiscard]] QString statusLineText(const LocalText& texts, const QString& text);

} // namespace kavo
