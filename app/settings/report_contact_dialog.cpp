// The report dialog, its reason field and the rule that closes it.
#include "settings/report_contact_dialog.h"

#include "session/app_state.h"
#include "texts/local_text.h"
#include "verad/verad_content_dialog.h"
#include "verad/verad_text_color.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_text_fit.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

#include <algorithm>

namespace kavo {

// Collects the reason for a report and hands it back trimmed, or nothing when the dialog is
// cancelled. The edit field turns ordinary keys, Enter and pasted text into inserts held to the
// length limit. Each text change refreshes the counter and the field's height, while Confirm puts
// the text through the acceptance check and closes the dialog only if it passes. The coroutine at
// the end opens the dialog on the context's overlay host and awaits its result. Lengths are
// QString sizes, so a character outside the basic plane, such as most emoji, counts as two.
std::optional<QString> acceptedReportReason(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.size() < kReportReasonMinLength) return std::nullopt;
    return trimmed;
}

namespace {

// An opening quote at the start, after white space or after an opening bracket or dash; else a closing one.
bool opensQuote(QChar before)
{
    return before.isNull() || before.isSpace() || QStringLiteral("([{\u2014\u2013\u201C\u2018").contains(before);
}

} // namespace

ReportReasonField::ReportReasonField(QWidget* parent) : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("report-reason"));
    setTabChangesFocus(true);
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void ReportReasonField::insertWithinLimit(const QString& text)
{
    QTextCursor cursor = textCursor();
    // Selected text is about to be replaced, so it does not count: with 995 characters of which 10
    // are selected, 985 are kept and 15 more fit.
    const qsizetype kept = toPlainText().size() - (cursor.selectionEnd() - cursor.selectionStart());
    qsizetype room = std::max<qsizetype>(0, kReportReasonMaxLength - kept);
    room = std::min(room, text.size());
    // Never half of a surrogate pair.
    if (room > 0 && room < text.size() && text[room - 1].isHighSurrogate()) --room;
    // Returning before the insert also leaves the selection alone. In a full field with one
    // character selected, a pasted emoji needs two units, the cut above brings the room from 1 to
    // 0, and the selected character stays.
    if (room == 0) return;
    cursor.insertText(text.left(room));
    // textCursor() gave a copy, so the insert through it changes the document but the field's own
    // caret has to be set from it.
    setTextCursor(cursor);
}

void ReportReasonField::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    // Shift is left out of the mask, so capitals and shifted quotes count as plain typing;
    // combinations with Control, Alt or Meta go on to the base class, which handles the editing
    // shortcuts.
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (plain && typed.size() == 1 && typed[0].isPrint()) {
        QTextCursor cursor = textCursor();
        const int start = cursor.selectionStart();
        const QString text = toPlainText();
        // The character before the selection, not before the caret, becomes the neighbour of what
        // is typed, since the insert replaces the selection.
        const QChar before = start > 0 ? text[start - 1] : QChar();
        const QChar c = typed[0];
        if (c == QLatin1Char('"')) {
            insertWithinLimit(opensQuote(before) ? QStringLiteral("\u201C") : QStringLiteral("\u201D"));
        } else if (c == QLatin1Char('\'')) {
            insertWithinLimit(opensQuote(before) ? QStringLiteral("\u2018") : QStringLiteral("\u2019"));
        } else if (c == QLatin1Char('-') && before == QLatin1Char('-') && !cursor.hasSelection()) {
            // The first hyphen becomes the dash: the text does not grow.
            cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor);
            cursor.insertText(QStringLiteral("\u2014"));
            setTextCursor(cursor);
        } else {
            insertWithinLimit(typed);
        }
        // The base class is not called for a key handled here, or it would insert the character a
        // second time.
        event->accept();
        return;
    }
    // Enter carries a control character as its text, which is not printable and so misses the
    // branch above. Inserting the line feed here makes it count towards the limit; Shift+Enter
    // takes the same path.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && plain) {
        insertWithinLimit(QStringLiteral("\n"));
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

// Qt brings both paste and drop through this hook. Only the plain text of the source is taken, and
// a source without text changes nothing.
void ReportReasonField::insertFromMimeData(const QMimeData* source)
{
    if (source && source->hasText()) insertWithinLimit(source->text());
}

namespace {

// The field's well: the subtle fill with a hairline, in the accent while the field has the focus.
class ReasonWell final : public QWidget {
public:
    explicit ReasonWell(QWidget* parent) : QWidget(parent) {}
    // Set by the dialog once the field exists, as the field is created as a child of this well;
    // until then it is null, which painting checks for.
    ReportReasonField* field = nullptr;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
        const bool focused = field && field->hasFocus();
        painter.setPen(QPen(QColor::fromRgba(focused ? tokens.accent : tokens.line), focused ? 1.5 : 1));
        painter.setBrush(QColor::fromRgba(tokens.fillSubtle));
        // The inset is half of the 1.5 wide focus pen, so the stroke stays inside the widget and
        // is not cut off at its edges.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 12, 12);
    }
};

class ReportContactDialog final : public VeradContentDialog {
public:
    ReportContactDialog(QWidget* context, AppState& state)
        : VeradContentDialog(context, state.t().call(QStringLiteral("report")), QStringLiteral("report-dialog"))
    {
        const LocalText t = state.t();
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(6);
        label_ = new QLabel(t.call(QStringLiteral("reportReason")), content);
        label_->setObjectName(QStringLiteral("report-reason-label"));
        column->addWidget(label_);
        well_ = new ReasonWell(content);
        auto* wellColumn = new QVBoxLayout(well_);
        wellColumn->setContentsMargins(12, 8, 12, 8);
        field_ = new ReportReasonField(well_);
        field_->setAccessibleName(t.call(QStringLiteral("reportReason")));
        well_->field = field_;
        // The well paints the focus state but gets no focus events itself, so the dialog watches
        // the field's and repaints the well.
        field_->installEventFilter(this);
        label_->setBuddy(field_);
        wellColumn->addWidget(field_);
        column->addWidget(well_);
        counter_ = new QLabel(content);
        counter_->setObjectName(QStringLiteral("report-reason-counter"));
        counter_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        column->addWidget(counter_);
        setContent(content);
        addAction(t.call(QStringLiteral("cancel")), QStringLiteral("report-cancel"), false);
        confirm_ = addAction(t.call(QStringLiteral("confirm")), QStringLiteral("report-confirm"), true);
        // The button is looked up by the name passed to addAction above, so the two strings must
        // stay the same. Dismissing without a value is what reads as a cancel.
        connect(findChild<QPushButton*>(QStringLiteral("report-cancel")), &QPushButton::clicked, this, [this] { dismiss(); });
        connect(confirm_, &QPushButton::clicked, this, [this] {
            // A reason too short keeps the dialog open, with what was typed.
            if (const std::optional<QString> reason = acceptedReportReason(field_->toPlainText())) dismiss(QVariant(*reason));
        });
        connect(field_, &QPlainTextEdit::textChanged, this, [this] { countChanged(); });
        // Both calls need the label, field and counter to exist already. The second one is made by
        // hand because textChanged has not fired for the still empty field, so the counter would
        // otherwise start blank instead of at 0/1000.
        applyLook();
        countChanged();
        field_->setFocus(Qt::OtherFocusReason);
    }

    [[nodiscard]] ReportReasonField* field() const { return field_; }

protected:
    void themeChanged() override { applyLook(); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == field_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) well_->update();
        // The filter only observes: the focus event still goes on to the base class and the field.
        return VeradContentDialog::eventFilter(watched, event);
    }

private:
    // Runs once from the constructor and again on each theme change, so fonts and colours are read
    // afresh from the current scope. The height is worked out last because it depends on the
    // field's new font.
    void applyLook()
    {
        const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
        VeradTextStyle small;
        small.size = 12;
        small.lineHeight = 16;
        VeradTextStyle body;
        body.size = 15;
        body.lineHeight = 21;
        label_->setFont(veradContextFont(this, small));
        veradSetTextColor(label_, tokens.inkSecondary);
        counter_->setFont(veradContextFont(this, small));
        veradSetTextColor(counter_, tokens.inkMuted);
        field_->setFont(veradContextFont(this, body));
        QPalette ink = field_->palette();
        ink.setColor(QPalette::Text, QColor::fromRgba(tokens.ink));
        ink.setColor(QPalette::PlaceholderText, QColor::fromRgba(tokens.inkMuted));
        field_->setPalette(ink);
        // Two lines at rest, up to five before it scrolls.
        const QFontMetricsF metrics(field_->font());
        const double margins = 2 * field_->document()->documentMargin();
        field_->setMinimumHeight(int(2 * metrics.lineSpacing() + margins + 2));
        field_->setMaximumHeight(int(5 * metrics.lineSpacing() + margins + 2));
        growToText();
    }

    // The plain text document layout reports its height in lines, not pixels, and wrapped lines
    // count. Three lines give a field of three line spacings plus the margins, an empty text still
    // gets two, and nine lines stay at five and scroll.
    void growToText()
    {
        const QFontMetricsF metrics(field_->font());
        const double margins = 2 * field_->document()->documentMargin();
        const int lines = std::clamp(int(field_->document()->size().height()), 2, 5);
        field_->setFixedHeight(int(lines * metrics.lineSpacing() + margins + 2));
    }

    void countChanged()
    {
        // The count is of the text as typed, before trimming, so "ab " shows 3/1000 although
        // Confirm does not accept it.
        counter_->setText(QStringLiteral("%1/%2").arg(field_->toPlainText().size()).arg(kReportReasonMaxLength));
        growToText();
    }

    QLabel* label_ = nullptr;
    ReasonWell* well_ = nullptr;
    ReportReasonField* field_ = nullptr;
    QLabel* counter_ = nullptr;
    QPushButton* confirm_ = nullptr;
};

} // namespace

QCoro::Task<std::optional<QString>> showReportContactDialog(QWidget* context, AppState& state)
{
    // A QCoro task starts running at once, so the dialog is handed to the host during the call
    // itself; only the wait for its result is suspended.
    auto* dialog = new ReportContactDialog(context, state);
    auto opened = VeradOverlayHost::of(context)->open(dialog);
    co_return co_await veradResultText(std::move(opened));
}

} // namespace kavo
