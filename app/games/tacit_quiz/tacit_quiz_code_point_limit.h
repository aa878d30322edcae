// The input limit of the custom question's fields: an edit that would take a field past its number of
// code points is refused whole, the field keeping its text and caret from before; nothing is cut.
#pragma once

#include <QString>
#include <QValidator>

#include <functional>

class QPlainTextEdit;

namespace kavo::tacit {

// Code points of the text as it stands (a surrogate pair once, a lone surrogate once).
[[nodiscard]] int tacitCodePoints(const QString& text);

// The limit of a one-line field.
class TacitCodePointLimit final : public QValidator {
public:
    TacitCodePointLimit(int most, QObject* parent) : QValidator(parent), most_(most) {}
    State validate(QString& input, int& position) const override;

private:
    int most_;
};

// The editor's text as typed: its line breaks as "\n", every other character kept (no-break spaces too).
[[nodiscard]] QString tacitEditorText(const QPlainTextEdit* editor);

// The limit of a several-line editor, which has no validator: every accepted change of its text reaches
// `edited`; a change past `most` code points is undone at once, with the text, caret and selection it had.
void tacitLimitCodePoints(QPlainTextEdit* editor, int most, std::function<void(const QString& text)> edited);

} // namespace kavo::tacit
