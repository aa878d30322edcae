// The fields' code-point limit.
#include "games/tacit_quiz/tacit_quiz_code_point_limit.h"

#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextDocument>

namespace kavo::tacit {
namespace {

// Remembers the last text within the limit and the caret on it, and puts both back over a refused edit.
class TacitEditorLimit final : public QObject {
public:
    TacitEditorLimit(QPlainTextEdit* editor, int most, std::function<void(const QString&)> edited)
        : QObject(editor), editor_(editor), most_(most), edited_(std::move(edited)), accepted_(tacitEditorText(editor))
    {
        keepCaret();
        // The caret moves with an edit too: only a caret on the accepted text is the one to go back to.
        connect(editor, &QPlainTextEdit::cursorPositionChanged, this, [this] {
            if (tacitEditorText(editor_) == accepted_) keepCaret();
        });
        connect(editor, &QPlainTextEdit::textChanged, this, [this] { changed(); });
    }

private:
    void keepCaret()
    {
        const QTextCursor cursor = editor_->textCursor();
        anchor_ = cursor.anchor();
        position_ = cursor.position();
    }

    void changed()
    {
        const QString text = tacitEditorText(editor_);
        if (text == accepted_) return;
        if (tacitCodePoints(text) > most_) {
            refuse();
            return;
        }
        accepted_ = text;
        keepCaret();
        // Last: the owner may rebuild and let this editor go.
        if (edited_) edited_(text);
    }

    void refuse()
    {
        const QSignalBlocker quiet(editor_);
        editor_->setPlainText(accepted_);
        QTextCursor cursor = editor_->textCursor();
        cursor.setPosition(anchor_);
        cursor.setPosition(position_, QTextCursor::KeepAnchor);
        editor_->setTextCursor(cursor);
    }

    QPlainTextEdit* editor_;
    int most_;
    std::function<void(const QString&)> edited_;
    QString accepted_;
    int anchor_ = 0;
    int position_ = 0;
};

} // namespace

int tacitCodePoints(const QString& text)
{
    int points = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
        ++points;
    }
    return points;
}

QValidator::State TacitCodePointLimit::validate(QString& input, int&) const
{
    return tacitCodePoints(input) <= most_ ? Acceptable : Invalid;
}

QString tacitEditorText(const QPlainTextEdit* editor)
{
    // The raw text keeps what the plain text would change (a no-break space becomes a space there); its
    // paragraph separators are the line breaks typed.
    QString text = editor->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

void tacitLimitCodePoints(QPlainTextEdit* editor, int most, std::function<void(const QString&)> edited)
{
    new TacitEditorLimit(editor, most, std::move(edited));
}

} // namespace kavo::tacit
