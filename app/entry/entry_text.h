// The text lines of the entry screens: a word-wrapped label under a stable key, styled from the theme.
#pragma once

#include "verad/verad_type.h"

#include <QRgb>
#include <QString>

class QLabel;
class QWidget;

namespace kavo {

struct VeradAppTheme;

// Which colour of the theme a line is drawn in.
enum class EntryTone { ink, muted, error, accent };

[[nodiscard]] QLabel* entryLabel(const QString& key, Qt::Alignment alignment = Qt::AlignLeft, QWidget* parent = nullptr);
// Sets the text and its accessible name; an empty text hides the line unless its room is reserved.
void setEntryText(QLabel* label, const QString& text);
// Keeps one line of room for the label while it is empty, so the column under it stays put when a
// message appears there. Called once the label is in its column (a label without a parent would show
// as a window of its own).
void reserveEntryLine(QLabel* label);
void styleEntryLabel(QLabel* label, const VeradAppTheme& theme, VeradTextRole role, EntryTone tone);
[[nodiscard]] QRgb entryToneColor(const VeradAppTheme& theme, EntryTone tone);

} // namespace kavo
