// Emptying the contact screens' rebuilt layouts.
#include "contacts/contact_layout.h"

#include <QLayout>
#include <QWidget>

namespace kavo {

// Takes items out from the front until takeAt gives null. A nested layout is emptied first and
// then deleted, being its own layout item.
void clearContactLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        if (QLayout* inner = item->layout()) clearContactLayout(inner);
        delete item;
    }
}

} // namespace kavo
