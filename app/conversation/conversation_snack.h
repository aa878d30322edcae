// A conversation page's passing notice: a snack bar over the page that nobody waits for.
#pragma once

#include <QString>

class QWidget;

namespace kavo {

class Clock;

// Shows the text in a snack bar over the page; nothing happens once the page is gone.
void showConversationSnack(QWidget* page, QString text, Clock& clock);

} // namespace kavo
