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
// Sets the text and its accessible name; an empty text hides the line.
void setEntryText(QLabel* label, const QString& text);
void styleEntryLabel(QLabel* label, const VeradAppTheme& theme, VeradTextRole role, EntryTone tone);
[[nodiscard]] QRgb entryToneColor(const VeradAppTheme& theme, EntryTone tone);

} // namespace kavo
