// The conversation page: its face made first, then what every conversation shows alike built over the face's
// parts, the header's place, the transcript's refresh and the page's events.
#include "conversation/conversation_page.h"

#include "base/async.h"
#include "conversation/chat_composer.h"
#include "verad/verad_tab_cycle.h"
#include "conversation/chat_history_window.h"
#include "conversation/chat_transcript_view.h"
#include "conversation/conversation_font.h"
#include "conversation/conversation_history_moves.h"
#include "conversation/conversation_page_frame.h"
#include "conversation/conversation_page_place.h"
#include "conversation/conversation_reloader.h"
#include "conversation/conversation_row_parts.h"
#include "conversation/conversation_sender.h"
#include "conversation/conversation_thread.h"
#include "conversation/history_pager.h"
#include "conversation/reply_preview.h"
#include "conversation/transcript_latest_end.h"
#include "conversation/verad_conversation.h"
#include "conversation/verad_conversation_header.h"
#include "conversation/verad_entrance_tracker.h"
#include "session/app_state.h"
#include "verad/verad_theme_scope.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace kavo {

// The order of construction counts: the face first, then selection, follow and newest end, which
// the frame and row parts are built over, then the page's widgets, and the listeners last.
ConversationPage::ConversationPage(const ScreenContext& context, const FaceMaker& face, QWidget* parent)
    : QWidget(parent), context_(context), entrance_(std::make_unique<VeradEntranceTracker>())
{
    // The face is made while the page is still bare: parts, selection, transcript and header slot
    // do not exist yet, so the maker may keep the page but not use them.
    face_ = face(*this);
    // The face's parts live as long as the face: asked once.
    parts_.emplace(face_->parts());
    const ConversationFaceParts& parts = *parts_;
    // The rows are asked of the face at each use, so the selection works on the window as it
    // stands then.
    selection_.emplace(parts.thread, context_.clock, [this]() -> const store::MessageList& { return face_->rows(); });
    // latest_ is made further down, because it needs this object; the first callback reads the
    // member when called and must not run before that.
    follow_ = std::make_unique<TranscriptFollow>(*entrance_, [this] { latest_->refreshJump(); }, [this] {
        fireAndForget(parts_->moves.loadEarlierHistory(), "the earlier history");
    });
    TranscriptLatestEndPage latestPage;
    latestPage.widget = this;
    // transcript_ and jump_ are set in buildPage(), so both are read through callbacks instead of
    // being passed as pointers now.
    latestPage.transcript = [this] { return transcript_; };
    latestPage.jump = [this] { return jump_; };
    latestPage.hasRows = [this] { return !face_->rows().empty(); };
    // A newer cursor means that the window stops short of the conversation's newest message, so
    // scrolling to its bottom does not reach the end.
    latestPage.detached = [this] { return history().newerCursor().has_value(); };
    latestPage.loadLatest = [this] {
        fireAndForget(parts_->moves.loadLatestHistory(), "the return to the newest messages");
    };
    latest_ = std::make_unique<TranscriptLatestEnd>(context_.state, *entrance_, *follow_, std::move(latestPage));
    // Needed before buildPage(), whose last step rebuilds the header through this slot.
    headerSlot_ = std::make_unique<ConversationHeaderSlot>(this, parts.header);
    buildPage();
    // The look and the language the rows were built with are remembered; the listeners compare
    // against them to tell whether a change concerns this page.
    styling_ = conversationStyling(context_.state, thread().conversationId());
    context_.state.whenChanged(StateSlice::appearance, this, [this] { stylingChanged(); });
    language_ = context_.state.config().language();
    context_.state.whenChanged(StateSlice::config, this, [this] { languageChanged(); });
    // Called last, so the face can load and refresh with every part of the page in place.
    face_->started();
}

void ConversationPage::languageChanged()
{
    const AppLanguage now = context_.state.config().language();
    // The config slice also reports changes other than the language; without this test each would
    // remake all rows and the composer.
    if (now == language_) return;
    language_ = now;
    // Standing rows keep their texts: every row, and the composer with its hint, is made again.
    refreshTranscript(true);
}

void ConversationPage::stylingChanged()
{
    ConversationStyling now = conversationStyling(context_.state, thread().conversationId());
    // Appearance changes that leave this conversation's own styling equal are dropped here, which
    // spares a forced rebuild.
    if (now == styling_) return;
    styling_ = std::move(now);
    // Every bubble and the composer take the conversation's new font and bubbles at once.
    refreshTranscript(true);
}

ConversationPage::~ConversationPage() = default;

void ConversationPage::buildPage()
{
    const ConversationFaceParts& parts = *parts_;
    // Callbacks handed to the reply quote, the selection bar and the key handling test this
    // pointer, so a call after the page is gone does nothing.
    const QPointer<ConversationPage> self(this);
    ConversationFrameKeys frameKeys;
    ConversationFramePage framePage;
    framePage.widget = this;
    framePage.buildRow = [this](int index, QWidget*) -> QWidget* {
        // The transcript counts from the newest row while the face's rows start with the oldest.
        // With 5 rows, index 0 builds row 4, index 4 builds row 0, and index 5 is the extra row
        // for earlier messages.
        const int n = int(face_->rows().size());
        if (index >= n) return rowParts_->earlierRow();
        ++rowsBuilt_;
        return parts_->looks.buildRow(std::size_t(n - index - 1));
    };
    framePage.readableInset = [this] { return chatPageReadableInset(this, conversationEmbedded(this)); };
    // May come before the bottom bar stands; refreshTranscript() then returns at once.
    framePage.placed = [this] { refreshTranscript(); };
    // A plain pointer: latest_ must be made before the frame and must stay while the frame uses
    // it.
    framePage.latest = latest_.get();
    framePage.loadNewer = [this] { fireAndForget(parts_->moves.loadNewerHistory(), "the newer history"); };
    framePage.dismissKeyboard = [this] { releaseComposerFocus(); };
    // The forward and the delete of the selection or of one row.
    SelectionActionsPage actionsPage;
    actionsPage.widget = this;
    actionsPage.notice = [this](const QString& text) { showNotice(text); };
    ConversationRowKeys rowKeys;
    ConversationRowHandlers rowHandlers;
    rowHandlers.page = this;
    rowHandlers.reply = [this](const ChatMessage& message) { startReply(message); };
    rowHandlers.select = [this](const ChatMessage& message) { selectMessage(message); };
    // Below the transcript: the reply bar over the composer, the read-only notice, or the selection bar.
    ConversationBottomPage bottom;
    bottom.selection = &*selection_;
    bottom.maySend = [this] { return face_->mayWrite(); };
    bottom.sendRequested = [this](const ComposerSendRequest& request) { parts_->sender.request(request); };
    bottom.textLimitReached = [this] { parts_->sender.limitReached(); };
    bottom.textFont = [this]() -> std::optional<QFont> {
        // The theme's body text in the family and size of the conversation's own font.
        QFont font = VeradThemeScope::of(this).textTheme[VeradTextRole::bodyLarge].font();
        const VeradTextStyle own = conversationTextStyle(context_.state, thread().conversationId(), true);
        // The family replaces the theme's only when the conversation has one. The size is rounded
        // to whole pixels and kept at 1 or more, since QFont takes no pixel size of 0 or below:
        // 16.5 gives 17, 0.3 gives 1.
        if (own.family) font.setFamily(*own.family);
        font.setPixelSize(std::max(1, int(std::lround(own.size))));
        return font;
    };
    bottom.replyTarget = [this] { return replyTarget_; };
    bottom.replyOptions = [this, self] {
        // Dereferenced without a test, so the options may be asked for only while a reply target
        // is set.
        ReplyPreviewOptions options = parts_->looks.replyQuote(*replyTarget_);
        options.onCancel = [self] {
            if (self) self->setReplyTarget(std::nullopt);
        };
        return options;
    };
    bottom.cancelSelection = [self] {
        if (self) self->clearSelection();
    };
    ConversationBottomKeys bottomKeys;
    ReplyPreviewSources replySources;
    ConversationPageShape shape{{}, {}, frameKeys, framePage, rowKeys, rowHandlers, actionsPage, bottomKeys, bottom, replySources};
    // The looks adjust the shape before anything is built from it; the page key, the emoji key and
    // the group envelope are read from it afterwards.
    parts_->looks.shape(shape);
    setObjectName(shape.pageKey);

    // The composer is looked up at each use, because the bottom bar that holds it is made later.
    emoji_ = std::make_unique<ComposerEmojiSlot>(context_, shape.emojiKey, [this] { return composer(); }, parts.attachments);
    // The keys and callbacks are moved into the frame; the local ones must not be used after this.
    frame_ = std::make_unique<ConversationPageFrame>(context_.clock, context_.state.config().language(), std::move(frameKeys),
                                                     std::move(framePage));
    // Borrowed from the frame, which owns the transcript and the button for the callbacks above.
    transcript_ = frame_->transcript();
    jump_ = frame_->jumpButton();
    selectionActions_ = std::make_unique<ConversationSelectionActions>(context_, parts.forward, parts.thread, std::move(actionsPage));
    rowParts_ = std::make_unique<ConversationRowParts>(
        context_.state,
        ConversationRowParts::Parts{parts.history, *selection_, *entrance_, parts.moves, *selectionActions_, parts.readOnce},
        std::move(rowKeys), std::move(rowHandlers));
    // These three are filled in only now, since the emoji slot and the selection actions did not
    // exist when the rest of the bar's callbacks were set. They must be in place before the struct
    // is moved into the bar.
    bottom.emoji = emoji_.get();
    bottom.deleteSelection = selectionActions_->removingSelection(*selection_);
    bottom.forwardSelection = selectionActions_->forwardingSelection(*selection_);
    bottom_ = std::make_unique<ConversationBottomBar>(context_.state, std::move(replySources), std::move(bottomKeys),
                                                      shape.groupEnvelope, std::move(bottom));
    bottom_->place(frame_->bodyColumn(), frame_->replyHolder());
    // In selection mode Esc ends it and Delete asks to delete; Space toggles the focused row (a tile is a
    // checkable button).
    selection_->installKeys(this, [self] {
        if (self) self->clearSelection();
    }, selectionActions_->removingSelection(*selection_));

    frame_->placeViewport(ChatWindowMetrics::of(context_.state));
    // Comes last, as it returns without doing anything until both the frame and the bottom bar
    // stand.
    rebuildHeader();
}

// ---- where the page stands -----------------------------------------------------------------------------------

bool ConversationPage::inView() const
{
    // Both are needed: a page on the current route can still sit in a pane that is not visible.
    return conversationRouteIsCurrent(this, context_.navigator) && conversationPaneVisible(this);
}

bool ConversationPage::paneForm() const
{
    return conversationPaneForm(this);
}

ConversationPageViews ConversationPage::views()
{
    return {*frame_, *rowParts_, *selection_, *selectionActions_, *bottom_, *latest_, *follow_, *entrance_};
}

// ---- what the page shows -------------------------------------------------------------------------------------

void ConversationPage::requestLoad()
{
    // Starts the reload and returns at once; code that must wait for its end awaits load()
    // instead.
    fireAndForget(load(), "the conversation's reload");
}

QCoro::Task<void> ConversationPage::load()
{
    return face_->load();
}

void ConversationPage::rebuildHeader()
{
    // A resize can arrive before buildPage() has made these parts.
    if (!frame_ || !bottom_) return;
    const ConversationHeaderPlace place = conversationHeaderPlace(this, conversationRouteIsCurrent(this, context_.navigator));
    // The bottom bar takes the new form first, and its answer is passed on so that the header is
    // remade along with it.
    const bool remake = bottom_->setForm(paneForm(), place.inset);
    parts_->looks.headerPlaced();
    // When the slot reports no change, the header's widgets and the focus chain laid over them
    // still stand.
    if (!headerSlot_->refresh(frame_->column(), thread().heading(), place, paneForm(), context_.state.config().language(),
                              remake))
        return;
    // Refreshed before the composer is asked for, so the chain below links the fields that stand
    // afterwards.
    if (remake) bottom_->refresh();
    VeradConversationHeader* header = headerSlot_->header();
    QList<QWidget*> headerChain;
    if (header->backButton()) headerChain << header->backButton();
    headerChain << header->titleArea();
    for (QWidget* action : header->actionButtons()) headerChain << action;
    if (VeradComposer* field = composer())
        frame_->chainFocus(headerChain, {field->attachButton(), field->field(), field->sendButton()});
}

std::vector<QWidget*> ConversationPage::tabStops() const
{
    // Collected afresh at each call, because the header, composer and selection bar can come and
    // go; a kept list could point at deleted widgets.
    std::vector<QWidget*> stops;
    if (VeradConversationHeader* shown = header()) {
        if (shown->backButton()) stops.push_back(shown->backButton());
        stops.push_back(shown->titleArea());
        for (QWidget* action : shown->actionButtons()) stops.push_back(action);
    }
    stops.push_back(transcript_);
    if (VeradComposer* field = composer()) {
        stops.push_back(field->attachButton());
        stops.push_back(field->field());
        stops.push_back(field->sendButton());
    }
    if (ChatSelectionBar* bar = bottom_ ? bottom_->selectionBar() : nullptr) stops.push_back(bar);
    return stops;
}

bool ConversationPage::focusNextPrevChild(bool next)
{
    // Tab goes round the page in reading order, header to composer; rows made later join no chain of their own.
    return veradTabAround(tabStops(), next) || QWidget::focusNextPrevChild(next);
}

void ConversationPage::refreshTranscript(bool forceRows)
{
    // Callbacks and state changes can ask for a refresh before the page is built, or while the
    // face does not own the conversation; both are ignored.
    if (!transcript_ || !bottom_ || !face_->ownsConversation()) return;
    const HistoryPager& pager = history();
    const store::MessageList& rows = face_->rows();
    const ConversationThread& conversation = thread();
    const auto rowId = [&conversation](const ChatMessage& message) { return conversation.rowIdOf(message); };
    // Synced before showRows(), since the row parts use the same tracker while rows are built. The
    // second argument holds at the newest end only: the reader has not scrolled away and the
    // window has no newer messages beyond it.
    entrance_->sync(rows, !follow_->away() && !pager.newerCursor(), rowId, face_->loaded(), pager.generation());
    frame_->placeTranscript(chatPageReadableInset(this, conversationEmbedded(this)));
    // The key adds the earlier row after the last message, the index buildRow answers with
    // earlierRow(). It stays empty before the first load and for an empty window, so no lone row
    // for earlier messages shows.
    frame_->showRows(rows, rowId, pager.hasEarlier() && face_->loaded() && !rows.empty() ? rowParts_->earlierKey() : QString(),
                     forceRows);
    // Equal values mean the two disagree: a composer hidden while composing, or shown while not
    // composing. Only then is the selection mode applied again.
    if (composer() && composer()->isHidden() == bottom_->composing()) refreshSelectionMode();
    bottom_->refresh();
    frame_->newerButton()->setVisible(pager.newerCursor().has_value());
    frame_->newerButton()->setLoading(pager.busy(HistoryPager::Move::newer));
    parts_->looks.transcriptRefreshed(forceRows);
    // Comes after the rows and the newer cursor have been applied, both of which the jump button
    // depends on.
    latest_->refreshJump();
}

// ---- events --------------------------------------------------------------------------------------------------

void ConversationPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    face_->placeChanged();
    // An opened conversation takes the keys where people type, unless a text field elsewhere has them.
    const QWidget* focus = QApplication::focusWidget();
    // The composer takes the keys when nothing has the focus, when the focus is already inside
    // this page, or when the focused widget takes no text input. A search field elsewhere, with
    // text being typed, keeps them.
    if (!focus || isAncestorOf(focus) || !focus->testAttribute(Qt::WA_InputMethodEnabled)) passFocusToComposer();
}

void ConversationPage::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // The navigator focuses the page it shows: the keys go on to the composer while it is there.
    passFocusToComposer();
}

void ConversationPage::passFocusToComposer()
{
    // isHidden() is true only for a widget hidden itself, so a composer whose page is not on
    // screen yet still gets the focus.
    if (VeradComposer* field = composer(); field && !field->isHidden()) veradFocusComposer(field->field());
}

void ConversationPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The width can change the pane form and the header's place, so both are worked out again at
    // each resize.
    rebuildHeader();
}

void ConversationPage::paintEvent(QPaintEvent*)
{
    // The frame is used without a test, which holds because painting starts after the constructor
    // has built it.
    if (face_->ownsConversation()) frame_->paintCanvas();
}

void ConversationPage::keyPressEvent(QKeyEvent* event)
{
    // The looks see the key first; an accepted event goes no further, neither to QWidget nor to
    // the parent widgets.
    if (parts_->looks.keyPressed(event)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace kavo
