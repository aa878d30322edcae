// The shared parts of the group lists.
#include "groups/screens/group_list_parts.h"

#include "verad/verad_buttons.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLayout>

namespace kavo {

QWidget* groupRowButtons(const std::vector<VeradCircleButton*>& buttons)
{
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (VeradCircleButton* button : buttons) row->addWidget(button);
    return holder;
}

void replaceGroupList(QWidget* body, QWidget*& list, QWidget* fresh)
{
    QWidget* focused = QApplication::focusWidget();
    const QString focusKey = list && focused && list->isAncestorOf(focused) ? focused->objectName() : QString();
    if (list) {
        // The pages rebuild on a later turn of the event loop, never inside a tap on the old list, so it
        // can go at once (and with it the shadows its cards cast on the page).
        delete list;
    }
    list = fresh;
    body->layout()->addWidget(list);
    if (focusKey.isEmpty()) return;
    if (auto* again = list->findChild<QWidget*>(focusKey); again && again->isEnabled()) again->setFocus();
}

} // namespace kavo
