// A table view's content, made anew on every change in the view's column: the content it replaces is hidden
// and taken out of the column now and deleted later, as the change may come inside a press of one of its
// buttons.
#pragma once

#include <QObject>
#include <QString>
#include <QWidget>

namespace kavo::cards {

// Names the view, lets it take the keyboard's focus and gives it the column, flush with its edges, that its
// content stands in.
void contentColumnOf(QWidget& view, const QString& name);

// The view as contentColumnOf makes it, its content built now and anew on every change of the state.
template <class State, class Rebuild>
void rebuildOnChange(QWidget& view, const QString& name, State* state, Rebuild rebuild)
{
    contentColumnOf(view, name);
    QObject::connect(state, &State::changed, &view, rebuild);
    rebuild();
}

// Nothing to do for no content.
void retireContent(QWidget& view, QWidget* content);

} // namespace kavo::cards
