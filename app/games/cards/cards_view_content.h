// A table view's content, made anew on every change in the view's column: the content it replaces is hidden
// and taken out of the column now and deleted later, as the change may come inside a press of one of its
// buttons.
#pragma once

#include <QWidget>

namespace kavo::cards {

// Nothing to do for no content.
void retireContent(QWidget& view, QWidget* content);

} // namespace kavo::cards
