// The labelled one-line fields of the entry screens with a glyph in front; a secret field shows dots,
// offers no suggestions, and forgets what was typed when wiped.
#pragma once

#include "verad/verad_glyphs.h"

class QLineEdit;
class QString;
class QWidget;

namespace kavo {

class VeradTextField;

[[nodiscard]] VeradTextField* makeEntryField(const QString& key, VeradGlyph glyph, bool secret, QWidget* parent = nullptr);
// The field under a label line (key + "-label") that stays visible when the field holds text; the box
// goes into the column in place of the field.
[[nodiscard]] QWidget* labelledEntryField(VeradTextField* field);
// The label line of a labelled field, else the placeholder; the accessible name either way.
void setEntryFieldLabel(QLineEdit* field, const QString& label);
// Dots or the clear text of a secret field.
void setEntryFieldHidden(QLineEdit* field, bool hidden);
[[nodiscard]] bool entryFieldHidden(const QLineEdit* field);
// Empties the field together with its undo history, which would otherwise keep the text.
void wipeEntryField(QLineEdit* field);

} // namespace kavo
