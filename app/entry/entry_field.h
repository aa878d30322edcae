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
void setEntryFieldLabel(QLineEdit* field, const QString& label);
// Dots or the clear text of a secret field.
void setEntryFieldHidden(QLineEdit* field, bool hidden);
[[nodiscard]] bool entryFieldHidden(const QLineEdit* field);
// Empties the field together with its undo history, which would otherwise keep the text.
void wipeEntryField(QLineEdit* field);

} // namespace kavo
