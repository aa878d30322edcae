/*
 * Builds one page from a header, a stack of alternative contents, a status line and an open
 * button, and keeps it in step with a few state fields. The constructor picks the content by the
 * name's extension; after that, loading, opening and expiry change fields such as
 * paragraphsState_, opening_ and closed_ and call refresh(), which turns them into what is shown.
 * The two coroutines can outlive the widget, so both take a watch on life_ before they wait and
 * test it before they touch a member again.
 */
#include "media/reader/document_preview.h"

#include "base/async.h"
#include "conversation/conversation_text_table.h"
#include "conversation/document_tile.h"
#include "media/document_reader.h"
#include "model/document_types.h"
#include "media/open_with_system_app.h"
#include "media/reader/pdf_page_view.h"
#include "session/app_state.h"
#include "settings/verad_settings_texts.h"
#include "texts/local_text.h"
#include "verad/delayed_spinner.h"
#include "verad/verad_buttons.h"
#include "verad/verad_dialogs.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_navigator.h"
#include "verad/verad_page_header.h"
#include "verad/verad_scope.h"
#include "verad/verad_style.h"
#include "verad/verad_text_color.h"
#include "verad/verad_theme_scope.h"

#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace kavo {
namespace {

// Takes the first name that is not empty: the caller's, then the message's original file name,
// then the last part of the path. The extension that picks the content comes from this result, not
// from the path.
QString nameFor(const std::optional<ChatMessage>& message, const std::optional<QString>& name, const QString& path)
{
    if (name && !name->isEmpty()) return *name;
    if (message && message->media && !message->media->originalName.isEmpty()) return message->media->originalName;
    return QFileInfo(path).fileName();
}

QLabel* centredLabel(const QString& text, const char* key)
{
    auto* label = new QLabel(text);
    label->setObjectName(QString::fromLatin1(key));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setContentsMargins(24, 24, 24, 24);
    return label;
}

} // namespace

// build() comes before the content is chosen, because the PDF view goes straight into stack_ and
// the paragraph load ends in refresh(), which uses the widgets made there. The deadline is read
// once, here.
DocumentPreview::DocumentPreview(AppState& state, std::optional<ChatMessage> message, std::optional<QString> name,
                                 QString path, DocumentPreviewServices services, QWidget* parent)
    : QWidget(parent), state_(state), message_(std::move(message)), path_(std::move(path)),
      services_(std::move(services)), expiry_(state.clock())
{
    setObjectName(QStringLiteral("document-preview"));
    documentName_ = nameFor(message_, name, path_);
    extension_ = documentNameExtension(documentName_);
    if (message_ && services_.deadlineFor) deadline_ = services_.deadlineFor(message_->id);
    build();
    // An empty opener makes no view, and as the next branch does not match .pdf the page falls to
    // the card. A view without pages still counts as Content::pdf; refresh() then shows the
    // unavailable label in its place.
    if (extension_ == QLatin1String(".pdf") && (pdf_ = makePdfPageView(path_, services_.openPdfPages, state_.services().workers))) {
        content_ = Content::pdf;
        pdf_->setAccessibleName(documentName_);
        stack_->addWidget(pdf_);
    } else if (extension_ == QLatin1String(".docx") || extension_ == QLatin1String(".txt") ||
               extension_ == QLatin1String(".csv")) {
        content_ = Content::paragraphs;
        fireAndForget(loadParagraphs(), "the document's paragraphs");
    } else {
        content_ = Content::card;
    }
    // tick() reads message_ unchecked, so the timer must not start without a message.
    if (message_) scheduleTick();
    state_.whenChanged(StateSlice::lock, this, [this] { refresh(); });
    veradWatchScopes(this, [this] { applyTheme(); });
    applyTheme();
    refresh();
}

DocumentPreview::~DocumentPreview()
{
    // Ends the watches before the members go, so a coroutine that resumes later finds alive()
    // false and returns without using this.
    life_.end();
}

void DocumentPreview::build()
{
    const ChatComposerText composer(state_.config().language());
    std::vector<QWidget*> trailing;
    if (message_ && services_.share) {
        share_ = new VeradCircleButton(VeradGlyph::share, v72Text(state_, QStringLiteral("shareOutside")),
                                       VeradCircleButton::Kind::quiet);
        share_->setObjectName(QStringLiteral("document-share"));
        connect(share_, &VeradRoundButton::clicked, this, [this] {
            if (!opening_ && !closed_ && message_) services_.share(*message_);
        });
        trailing.push_back(share_);
    }
    header_ = new VeradPageHeader(documentName_, trailing, conversationText(state_.config().language(), QStringLiteral("back")));

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(header_);

    auto* holder = new QWidget;
    stack_ = new QStackedLayout(holder);
    empty_ = new QWidget;
    stack_->addWidget(empty_);
    unavailable_ = centredLabel(composer.call(QStringLiteral("fileUnavailable")), "document-unavailable");
    stack_->addWidget(unavailable_);
    page->addWidget(holder, 1);

    statusLabel_ = new QLabel;
    statusLabel_->setObjectName(QStringLiteral("document-status"));
    statusLabel_->setWordWrap(true);
    statusLabel_->setContentsMargins(16, 16, 16, 0);
    page->addWidget(statusLabel_);

    open_ = new QPushButton(composer.call(QStringLiteral("openFile")));
    open_->setObjectName(QStringLiteral("document-open"));
    VeradStyle::applyTo(open_);
    open_->setDefault(true);
    open_->setIconSize(QSize(20, 20));
    connect(open_, &QPushButton::clicked, this, [this] { fireAndForget(openElsewhere(), "opening a document elsewhere"); });
    auto* bottom = new QWidget;
    auto* bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(16, 16, 16, 16);
    bottomLayout->addWidget(open_);
    page->addWidget(bottom);
}

void DocumentPreview::applyTheme()
{
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
    veradSetTextColor(unavailable_, tokens.inkSecondary);
    veradSetTextColor(statusLabel_, tokens.danger);
    if (text_) {
        QPalette palette = text_->palette();
        palette.setColor(QPalette::Base, QColor::fromRgba(tokens.canvas));
        palette.setColor(QPalette::Text, QColor::fromRgba(tokens.ink));
        text_->setPalette(palette);
    }
    // The icon is drawn in device pixels and tagged with the ratio: at 1.5 the pixmap has 30 by 30
    // pixels and still counts as 20 by 20 on the button.
    const double ratio = devicePixelRatioF();
    QPixmap glyph(QSize(20, 20) * ratio);
    glyph.setDevicePixelRatio(ratio);
    glyph.fill(Qt::transparent);
    QPainter painter(&glyph);
    paintVeradGlyph(painter, VeradGlyph::forward, QSizeF(20, 20), tokens.onAccent, ratio);
    painter.end();
    open_->setIcon(QIcon(glyph));
    update();
}

// Derives the display from the state fields and may be called repeatedly after build(). The
// spinner and the card are made on first need and then reused, so further calls add nothing to the
// stack.
void DocumentPreview::refresh()
{
    const bool enabled = !opening_ && !closed_;
    open_->setEnabled(enabled);
    if (share_) share_->setEnabled(enabled);
    statusLabel_->setVisible(status_.has_value());
    statusLabel_->setText(status_.value_or(QString()));
    QWidget* shown = empty_;
    if (!closed_) {
        switch (content_) {
        case Content::pdf: shown = pdf_->isShowable() ? static_cast<QWidget*>(pdf_) : unavailable_; break;
        case Content::paragraphs:
            shown = paragraphsState_ == Paragraphs::shown    ? static_cast<QWidget*>(text_)
                    : paragraphsState_ == Paragraphs::failed ? static_cast<QWidget*>(unavailable_)
                                                             : nullptr;
            if (!shown) {
                if (!spinner_) {
                    auto* centre = new QWidget;
                    auto* layout = new QVBoxLayout(centre);
                    spinner_ = new DelayedSpinner(state_.clock());
                    layout->addWidget(spinner_, 0, Qt::AlignCenter);
                    stack_->addWidget(centre);
                }
                // The layout made the centring widget the spinner's parent, so this finds the
                // stack page again without a field for it.
                shown = spinner_->parentWidget();
            }
            break;
        case Content::card:
            if (!card_) {
                card_ = new QWidget;
                auto* layout = new QVBoxLayout(card_);
                layout->setContentsMargins(16, 16, 16, 16);
                std::optional<std::int64_t> size;
                if (message_ && message_->media) size = message_->media->plaintextSize;
                layout->addWidget(new DocumentTile(documentName_, size, false));
                stack_->addWidget(card_);
            }
            shown = card_;
            break;
        case Content::none: break;
        }
    }
    stack_->setCurrentWidget(shown);
    // The content is made after the button; Tab still reaches it first.
    if (shown->focusPolicy() != Qt::NoFocus) QWidget::setTabOrder(shown, open_);
}

// The deadline is exclusive: with the clock exactly at it the document is already unavailable.
// Without a message, the lock and the foreground alone decide.
bool DocumentPreview::available() const
{
    if (state_.locked() || !state_.lock().foreground) return false;
    if (!message_) return true;
    if (services_.mediaInvalidated && services_.mediaInvalidated(message_->id)) return false;
    return !deadline_ || state_.clock().now() < *deadline_;
}

// Arms one check; tick() arms the next. Withdrawal has to be asked for, so a message without a
// deadline is polled too, and closing can lag the event by about 250 ms.
void DocumentPreview::scheduleTick()
{
    expiry_.start(kExpiryTick, [this] { tick(); });
}

void DocumentPreview::tick()
{
    const bool invalidated = services_.mediaInvalidated && services_.mediaInvalidated(message_->id);
    if (!invalidated && !(deadline_ && !(state_.clock().now() < *deadline_))) {
        scheduleTick();
        return;
    }
    expiry_.stop();
    // refresh() blanks the page and disables its buttons at once, even when a dialog or another
    // page on top keeps it from being popped now.
    closed_ = true;
    refresh();
    // The open dialog stands above the page until it returns; the attempt pops it then.
    if (!opening_) popIfCurrent();
}

// pop() takes no target, so without the comparison it would remove whichever page is on top.
void DocumentPreview::popIfCurrent()
{
    VeradNavigator* navigator = VeradNavigator::of(this);
    if (navigator && navigator->currentPage() == this) navigator->pop();
}

QCoro::Task<void> DocumentPreview::loadParagraphs()
{
    const LifeGuard::Watch watch = life_.watch();
    std::optional<QStringList> read;
    try {
        auto loading = media::loadDocumentParagraphs(state_.workers(), path_, extension_ == QLatin1String(".docx"));
        read = co_await std::move(loading);
    } catch (const std::exception&) {
        // Whatever the file did wrong, the reader shows only that no app could open it.
    }
    // The widget may have been destroyed during the wait, so this test comes before the first use
    // of a member.
    if (!watch.alive()) co_return;
    // A list without entries still counts as read and shows the heading alone.
    if (read) showParagraphs(*read);
    else paragraphsState_ = Paragraphs::failed;
    refresh();
}

// Fills a new text widget with a heading block and one block per paragraph, so three paragraphs
// make four blocks. The caller's refresh() then brings it to the front of the stack.
void DocumentPreview::showParagraphs(const QStringList& paragraphs)
{
    paragraphs_ = paragraphs;
    paragraphsState_ = Paragraphs::shown;
    text_ = new QTextEdit;
    text_->setObjectName(QStringLiteral("document-paragraphs"));
    text_->setAccessibleName(documentName_);
    text_->setReadOnly(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text_->setFrameShape(QFrame::NoFrame);
    text_->document()->setDocumentMargin(20);
    QTextCursor cursor(text_->document());
    QTextBlockFormat spaced;
    spaced.setBottomMargin(12);
    QTextCharFormat heading;
    heading.setFontWeight(QFont::DemiBold);
    heading.setFontPointSize(text_->font().pointSizeF() * 1.35);
    // A new document already has one empty block; the heading takes it, so its format is set and
    // no block is inserted.
    cursor.setBlockFormat(spaced);
    cursor.insertText(extension_ == QLatin1String(".docx") ? v72Text(state_, QStringLiteral("wordPreview")) : documentName_,
                      heading);
    const QTextCharFormat plain;
    for (const QString& paragraph : paragraphs) {
        // The plain format is passed explicitly, or the paragraph would take on the heading's
        // weight and size.
        cursor.insertBlock(spaced, plain);
        // A line break stays inside its paragraph (a line feed would start a new block).
        QString text = paragraph;
        text.replace(QLatin1Char('\n'), QChar::LineSeparator);
        cursor.insertText(text);
    }
    text_->moveCursor(QTextCursor::Start);
    stack_->addWidget(text_);
    // The constructor's applyTheme() ran before text_ existed, so its palette is set here.
    applyTheme();
}

// Asks for confirmation, then hands the file over. opening_ is set before the first wait and holds
// for the whole attempt: it blocks a second click and sharing, and makes tick() leave the page in
// place under the dialog.
QCoro::Task<void> DocumentPreview::openElsewhere()
{
    if (!available() || opening_) co_return;
    const LifeGuard::Watch watch = life_.watch();
    opening_ = true;
    status_.reset();
    refresh();
    const ChatComposerText composer(state_.config().language());
    const QString unavailableText = composer.call(QStringLiteral("fileUnavailable"));
    try {
        VeradConfirmOptions options;
        options.key = QStringLiteral("document-export");
        options.confirmKey = QStringLiteral("document-export-open");
        auto asking = showVeradConfirmDialog(this, composer.call(QStringLiteral("openFile")),
                                             composer.call(QStringLiteral("externalFileNotice")),
                                             state_.t().call(QStringLiteral("cancel")),
                                             composer.call(QStringLiteral("openFile")), options);
        const bool yes = co_await std::move(asking);
        // The dialog can stay open for long, so lock, withdrawal and deadline are tested again
        // after the answer. alive() stands first because available() reads members.
        if (watch.alive() && yes && available()) {
            (void)documentMimeType(documentName_);
            // A file gone meanwhile ends the attempt quietly.
            if (QFileInfo::exists(path_) && available() && !media::openWithSystemApp(*state_.devices().urlLauncher, path_)) status_ = unavailableText;
        }
    } catch (const std::exception&) {
        if (watch.alive()) status_ = unavailableText;
    }
    if (!watch.alive()) co_return;
    opening_ = false;
    refresh();
    // Catches up on the pop that tick() held back. It stays last, since popping may destroy this
    // page.
    if (closed_) popIfCurrent();
}

} // namespace kavo
