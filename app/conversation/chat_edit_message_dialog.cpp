// The edit dialog: the composer's field with both limits in one confirm dialog.
#include "conversation/chat_edit_message_dialog.h"

#include "conversation/chat_text_limit.h"
#include "conversation/conversation_text_table.h"
#include "messaging/message_edits.h"
#include "session/app_state.h"
#include "texts/local_text.h"
#include "verad/verad_dialogs.h"
#include "verad/verad_text_fit.h"
#include "verad/verad_theme_scope.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace kavo {
namespace {

// The field's well: the subtle fill with a hairline, as the composer's field sits in its bar.
class FieldWell final : public QWidget {
public:
    explicit FieldWell(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
        painter.setPen(QPen(QColor::fromRgba(tokens.line), 1));
        painter.setBrush(QColor::fromRgba(tokens.fillSubtle));
        // The half-pixel inset centres the 1 px line on whole pixels inside the widget; on the
        // bare rect half of its width would be clipped away.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
};

} // namespace

// Works on the difference between the two values, since one edit can be a typed character, a paste
// or a replaced selection. With a maximum of 8, replacing "cd" in "abcdef" by "12345" arrives as
// "ab12345ef": prefix 2 and suffix 2 leave room for 4 units, so the field shows "ab1234ef" with
// the caret at 6.
ChatEditFormatter chatEditLengthFormatter(qsizetype maxLength, std::function<void()> onLimit)
{
    return [maxLength, onLimit = std::move(onLimit)](const ChatEditValue& before, const ChatEditValue& after) {
        // A text that is already over the maximum, as program-set text may be, can still be
        // shortened or changed at equal length; only growth is cut.
        if (after.text.size() <= maxLength || after.text.size() <= before.text.size()) return after;
        // The inserted run: what lies between the common start and the common end.
        const QString& old = before.text;
        const QString& now = after.text;
        qsizetype prefix = 0;
        while (prefix < old.size() && prefix < now.size() && old[prefix] == now[prefix]) ++prefix;
        // The suffix may not reach back into the prefix, or repeated characters would count twice:
        // "aa" becoming "aaa" gives prefix 2 and suffix 0, so one inserted "a".
        qsizetype suffix = 0;
        while (suffix < old.size() - prefix && suffix < now.size() - prefix
               && old[old.size() - 1 - suffix] == now[now.size() - 1 - suffix])
            ++suffix;
        // This equals prefix + suffix, the old text the edit left alone. It can exceed maxLength
        // when the old text was too long already, hence the floor of 0 on the room.
        const qsizetype kept = old.size() - (old.size() - prefix - suffix);
        qsizetype room = std::max<qsizetype>(0, maxLength - kept);
        const QString inserted = now.mid(prefix, now.size() - prefix - suffix);
        room = std::min(room, inserted.size());
        // A cut just behind a high surrogate would strand it, so the cut moves back one unit: with
        // room 2, an inserted "a" followed by an emoji keeps only the "a".
        if (room > 0 && room < inserted.size() && inserted[room - 1].isHighSurrogate()) --room;
        if (onLimit) onLimit();
        // Returning the old value also brings back a selection the edit had replaced. The callback
        // has run by then, so the limit is reported even when nothing fits.
        if (room == 0) return before;
        const QString text = old.left(prefix) + inserted.left(room) + old.right(suffix);
        return ChatEditValue::caretAt(text, int(prefix + room));
    };
}

QCoro::Task<std::optional<QString>> showEditMessageDialog(QWidget* context, AppState& state, QString body)
{
    const LocalText t = state.t();
    const AppLanguage language = state.config().language();
    auto* footer = new QWidget;
    auto* column = new QVBoxLayout(footer);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* well = new FieldWell(footer);
    auto* wellColumn = new QVBoxLayout(well);
    wellColumn->setContentsMargins(12, 6, 12, 6);
    auto* field = new ChatComposerField(well);
    wellColumn->addWidget(field);
    field->setObjectName(QStringLiteral("chat-edit-message-input"));
    field->setPlaceholderText(t.call(QStringLiteral("message")));
    field->setAccessibleName(messageEditPinText(language, QStringLiteral("edit")));
    auto* notice = new QLabel(chatTextLimitNotice(language), footer);
    notice->setObjectName(QStringLiteral("chat-edit-message-limit"));
    notice->setWordWrap(true);
    notice->setMaximumHeight(3 * 18 + 4);
    notice->hide();
    {
        VeradTextStyle style;
        style.size = 12;
        style.lineHeight = 18;
        notice->setFont(veradContextFont(context, style));
        QPalette palette = notice->palette();
        palette.setColor(QPalette::WindowText, QColor::fromRgba(VeradThemeScope::tokensOf(context).danger));
        notice->setPalette(palette);
    }
    const QPointer<QLabel> shownNotice(notice);
    // isHidden() asks only whether the label itself was hidden; isVisible() would also be false
    // while the dialog around it is not on screen.
    const auto reached = [shownNotice] {
        if (shownNotice && shownNotice->isHidden()) shownNotice->show();
    };
    // Both limits: the envelope of every text and the edit's own length, so nothing typed is refused later.
    auto envelope = std::make_shared<ChatTextLimitFormatter>(false, reached);
    field->setFormatters({[envelope](const ChatEditValue& before, const ChatEditValue& after) {
                              return envelope->formatEditUpdate(before, after);
                          },
                          chatEditLengthFormatter(MessageEdits::maxEditLength, reached)});
    field->setProgramText(body);
    const QFontMetricsF metrics(field->font());
    field->setFrameShape(QFrame::NoFrame);
    field->viewport()->setAutoFillBackground(false);
    // The field grows from one line to five: with a line spacing of 20 px it stays between 28 and
    // 108 px.
    field->setMinimumHeight(int(metrics.lineSpacing() + 8));
    field->setMaximumHeight(int(5 * metrics.lineSpacing() + 8));
    column->addWidget(well);
    column->addWidget(notice);
    // The text is mirrored outside the field because the widgets may be gone once the dialog has
    // answered. It starts as the body, so confirming without an edit yields the body, trimmed.
    auto text = std::make_shared<QString>(body);
    QObject::connect(field, &QTextEdit::textChanged, field, [field, text] { *text = field->text(); });
    field->setFocus(Qt::OtherFocusReason);

    VeradConfirmOptions options;
    options.footer = footer;
    options.key = QStringLiteral("chat-edit-message-dialog");
    QCoro::Task<bool> asking = showVeradConfirmDialog(context, messageEditPinText(language, QStringLiteral("edit")),
                                                      QString(), t.call(QStringLiteral("cancel")),
                                                      t.call(QStringLiteral("confirm")), options);
    const bool confirmed = co_await std::move(asking);
    if (!confirmed) co_return std::nullopt;
    // A field emptied by the user yields an empty string, which callers must tell apart from the
    // nullopt of a cancel.
    co_return text->trimmed();
}

} // namespace kavo
