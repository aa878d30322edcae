// The history search page: its inputs, the scan run and its steps, the held results and their expiry,
// and the pick.
#include "conversation/chat_history_search_page.h"

#include "base/async.h"
#include "calls/call_record.h"
#include "conversation/chat_card_summary.h"
#include "conversation/chat_history_window.h"
#include "conversation/chat_screen_services.h"
#include "conversation/history_search_button.h"
#include "conversation/history_search_range.h"
#include "conversation/verad_chat_time.h"
#include "home/v2_state_page.h"
#include "model/chat_message.h"
#include "session/app_state.h"
#include "settings/verad_settings_row.h"
#include "store/history_select.h"
#include "texts/local_text.h"
#include "texts/plural_text.h"
#include "verad/delayed_spinner.h"
#include "verad/verad_style.h"
#include "verad/verad_filter_bar.h"
#include "verad/verad_frames.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_navigator.h"
#include "verad/verad_scope.h"
#include "verad/verad_text_color.h"
#include "verad/verad_text_field.h"
#include "verad/verad_theme_scope.h"

#include "base/loop_turn.h"
#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace kavo {
namespace {

// Without a read-delete deadline, a read-once message is taken to lapse 24 hours after its
// creation. The LL suffix makes the product 64-bit; 86,400,000,000 does not fit in 32 bits.
constexpr std::int64_t kUnreadReadOnceMicros = 24LL * 3600 * 1'000'000;
constexpr int kTile = 48;

struct TypeChoice {
    store::ChatHistoryType type;
    const char* name;
    const char* textKey;
};
constexpr TypeChoice kTypes[] = {{store::ChatHistoryType::all, "all", "historyAll"},
                                 {store::ChatHistoryType::text, "text", "historyText"},
                                 {store::ChatHistoryType::image, "image", "historyImages"},
                                 {store::ChatHistoryType::video, "video", "historyVideos"}};

// The enum value is the table index, so kTypes must keep the order of ChatHistoryType with `all`
// at 0; a new type needs its row at the matching place.
const TypeChoice& choiceOf(store::ChatHistoryType type) { return kTypes[static_cast<int>(type)]; }

// The result's tile: the picture itself when one may be shown, else the kind's glyph on the soft accent.
class HistoryResultTile final : public QWidget {
public:
    explicit HistoryResultTile(const ChatMessage& message) : glyph_(glyphOf(message.kind))
    {
        setFixedSize(kTile, kTile);
        veradHideFromAccessibility(this);
        // The picture of a read-once message is never loaded here; its row shows the glyph. The
        // same happens when the preview file is missing or cannot be decoded, since picture_ then
        // stays null.
        if (message.kind == MessageKind::image && !message.burnAfterRead && message.mediaPreviewPath &&
            QFileInfo::exists(*message.mediaPreviewPath)) {
            QImageReader reader(*message.mediaPreviewPath);
            reader.setAutoTransform(true);
            const QSize size = reader.size();
            // Scales while decoding, so a large photo is not held at full size: 4000 × 3000
            // becomes 128 × 96, which covers the tile at twice its pixel size.
            if (size.isValid()) reader.setScaledSize(size.scaled(kTile * 2, kTile * 2, Qt::KeepAspectRatioByExpanding));
            picture_ = reader.read();
        }
        veradWatchScopes(this, [this] { update(); });
    }

    [[nodiscard]] QSize sizeHint() const override { return {kTile, kTile}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 8, 8);
        const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
        if (!picture_.isNull()) {
            painter.setClipPath(shape);
            // Covers the tile and centres the overhang: a 128 × 96 picture is drawn as 64 × 48
            // from x = -8, and the rounded clip cuts off both sides.
            const QSizeF scaled = QSizeF(picture_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
            const QRectF target(QPointF((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
            painter.drawImage(target, picture_);
            return;
        }
        painter.fillPath(shape, QColor::fromRgba(tokens.accentSoft));
        painter.translate((width() - 24) / 2.0, (height() - 24) / 2.0);
        paintVeradGlyph(painter, glyph_, {24, 24}, tokens.accent, devicePixelRatioF());
    }

private:
    static VeradGlyph glyphOf(MessageKind kind)
    {
        switch (kind) {
        case MessageKind::image: return VeradGlyph::image;
        case MessageKind::video: return VeradGlyph::video;
        case MessageKind::call: return VeradGlyph::phone;
        case MessageKind::file: return VeradGlyph::file;
        case MessageKind::text: break;
        }
        return VeradGlyph::chat;
    }

    VeradGlyph glyph_;
    QImage picture_;
};

QString resultTitle(const AppState& state, const ChatMessage& message)
{
    const LocalText t = state.t();
    switch (message.kind) {
    case MessageKind::text: {
        const QString text = historyMessageText(message);
        return chatCardSummary(state, message, text).value_or(text);
    }
    case MessageKind::image: return t.call(QStringLiteral("historyImages"));
    case MessageKind::video: return t.call(QStringLiteral("historyVideos"));
    case MessageKind::call: {
        const std::optional<CallRecord> call = CallRecord::decode(message.body());
        // A call record that does not decode is titled as a voice call.
        return t.call(call && call->video ? QStringLiteral("videoCall") : QStringLiteral("voiceCall"));
    }
    case MessageKind::file:
        if (message.media && !message.media->originalName.isEmpty()) return message.media->originalName;
        return t.call(QStringLiteral("historyFile"));
    }
    return {};
}

QLabel* textLine(const QString& key, int size, int weight)
{
    auto* label = new QLabel;
    label->setObjectName(key);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(size);
    font.setWeight(QFont::Weight(weight));
    label->setFont(font);
    return label;
}

store::MessageList newestFirst(store::MessageList list)
{
    std::reverse(list.begin(), list.end());
    return list;
}

} // namespace

// Remembers the token and session generation it was opened under; stateChanged() closes the page
// for good once either differs. The messages the caller already holds fill the list before the
// first scan, which then replaces them.
ChatHistorySearchPage::ChatHistorySearchPage(const ScreenContext& context, std::shared_ptr<const ChatScreenServices> services,
                                             QString conversationId, store::MessageList knownMessages, QWidget* parent)
    : QWidget(parent), context_(context), services_(std::move(services)), conversationId_(std::move(conversationId)),
      token_(context.state.session().token), sessionGeneration_(context.state.sessionGeneration().current()),
      expiry_(context.clock), typing_(context.clock)
{
    setObjectName(QStringLiteral("chat-history-search"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    frame_ = new V2StatePage(context_.state, QStringLiteral("chatHistorySearch"), [this] { return buildBody(); }, true);
    layout->addWidget(frame_);

    if (available()) {
        store::MessageList mine;
        for (const store::MessageRecord& message : knownMessages)
            if (message && message->peerId == conversationId_) mine.push_back(message);
        store::ChatHistoryQuery newest;
        newest.fromEnd = true;
        newest.limit = resultStep;
        try {
            results_ = newestFirst(store::select(newest, mine));
        } catch (const std::exception&) {
            results_.clear(); // a stored time that does not parse: the scan reads them afresh
        }
        // The known messages may include some that have expired since they were loaded; this drops
        // them and sets the timer for the next one to expire.
        filterResults();
    }
    context_.state.whenChanged(allStateSlices, this, [this] { stateChanged(); });
    rebuild();
}

// Raising the generation overtakes a scan step that is still suspended, and stopping the timers
// keeps their callbacks from reaching a page being destroyed.
ChatHistorySearchPage::~ChatHistorySearchPage()
{
    ++searchGeneration_;
    expiry_.stop();
    typing_.stop();
}

void ChatHistorySearchPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first show starts the scan. The flag also keeps stateChanged() from starting one
    // before the page was ever shown.
    if (firstFrame_) return;
    firstFrame_ = true;
    firstRefresh();
}

// Asks again frame after frame until the page is visible, because refresh() does nothing on a
// hidden page and its request would be lost. A closed page stops asking.
void ChatHistorySearchPage::firstRefresh()
{
    const QPointer<ChatHistorySearchPage> self(this);
    VeradFrames::afterNextFrame(this, [self] {
        if (!self) return;
        // A push paints its frames with the page not yet shown itself: the first scan waits for a frame it is seen in.
        if (self->isVisible()) self->refresh(false);
        else if (!self->closed_) self->firstRefresh();
    });
}

QWidget* ChatHistorySearchPage::buildBody()
{
    const LocalText t = context_.state.t();
    scroll_ = new QScrollArea;
    VeradStyle::applyToScrollBars(scroll_);
    scroll_->setObjectName(QStringLiteral("history-scroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 24);
    column->setSpacing(12);

    // The query field with its clear button at its end.
    auto* queryRow = new QWidget;
    auto* queryLine = new QHBoxLayout(queryRow);
    queryLine->setContentsMargins(0, 0, 0, 0);
    queryLine->setSpacing(4);
    auto* searchGlyph = new VeradGlyphIcon(VeradGlyph::search, 22, 0);
    searchGlyph->setObjectName(QStringLiteral("history-query-glyph"));
    query_ = new VeradTextField(t.call(QStringLiteral("searchChatContent")));
    query_->setObjectName(QStringLiteral("history-query"));
    clearQuery_ = new HistorySearchButton(VeradGlyph::close, t.call(QStringLiteral("historyClearFilters")),
                                          HistorySearchButton::Look::icon, QStringLiteral("history-query-clear"));
    queryLine->addWidget(searchGlyph);
    queryLine->addWidget(query_, 1);
    queryLine->addWidget(clearQuery_);
    column->addWidget(queryRow);
    // textEdited reports the user's edits only. A clear() from code does not emit it, so code that
    // empties the field has to restart the search itself, as the clear button does below.
    connect(query_, &QLineEdit::textEdited, this, [this] { inputChanged(); });
    connect(query_, &QLineEdit::returnPressed, this, [this] { query_->clearFocus(); });
    connect(clearQuery_, &QAbstractButton::clicked, this, [this] {
        query_->clear();
        inputChanged();
        // The delay inputChanged() has just started is for typing; a click on clear searches at
        // once.
        typing_.stop();
        refresh(false);
    });

    std::vector<VeradFilterChoice> choices;
    for (const TypeChoice& choice : kTypes) choices.push_back({QLatin1String(choice.name), t.call(QLatin1String(choice.textKey))});
    types_ = new VeradFilterBar(std::move(choices), QLatin1String(choiceOf(type_).name), t.call(QStringLiteral("historyAll")),
                                QStringLiteral("history-type-"));
    types_->setObjectName(QStringLiteral("history-types"));
    column->addWidget(types_);
    connect(types_, &VeradFilterBar::selectedChanged, this, [this](const QString& id) {
        for (const TypeChoice& choice : kTypes)
            if (id == QLatin1String(choice.name)) setType(choice.type);
    });

    // The expandable range section.
    range_ = new HistorySearchRange(this, column, t, [this] { return now(); },
                                    [this](std::optional<Timestamp> from, std::optional<Timestamp> until) {
                                        setRange(from, until);
                                    });

    rangeError_ = textLine(QStringLiteral("history-range-error"), 14, 500);
    rangeError_->setText(t.call(QStringLiteral("historyInvalidRange")));
    column->addWidget(rangeError_);

    errorRow_ = new QWidget;
    errorRow_->setObjectName(QStringLiteral("history-error"));
    auto* errorLine = new QHBoxLayout(errorRow_);
    errorLine->setContentsMargins(0, 0, 0, 0);
    errorText_ = textLine(QStringLiteral("history-error-text"), 14, 500);
    auto* retry = new HistorySearchButton(VeradGlyph::refresh, t.call(QStringLiteral("retrySend")),
                                          HistorySearchButton::Look::icon, QStringLiteral("retrySend"));
    errorLine->addWidget(errorText_, 1);
    errorLine->addWidget(retry);
    column->addWidget(errorRow_);
    // A full restart, since an error blocks moreResults(): the restart drops the error and the
    // cursor, and the held results stay until the first new step replaces them.
    connect(retry, &QAbstractButton::clicked, this, [this] { refresh(true); });

    // The count line.
    auto* header = new QWidget;
    auto* headerLine = new QHBoxLayout(header);
    headerLine->setContentsMargins(0, 4, 0, 0);
    headerLine->setSpacing(8);
    count_ = textLine(QStringLiteral("history-count"), 15, 700);
    count_->setWordWrap(false);
    spinner_ = new DelayedSpinner(context_.clock);
    spinner_->setObjectName(QStringLiteral("history-searching"));
    spinner_->setAccessibleName(t.call(QStringLiteral("historySearching")));
    clearAll_ = new HistorySearchButton(VeradGlyph::sliders, t.call(QStringLiteral("historyClearFilters")),
                                        HistorySearchButton::Look::quiet, QStringLiteral("history-clear-filters"));
    headerLine->addWidget(count_);
    headerLine->addWidget(spinner_);
    headerLine->addStretch();
    headerLine->addWidget(clearAll_);
    column->addWidget(header);
    connect(clearAll_, &QAbstractButton::clicked, this, [this] { clearFilters(); });

    resultList_ = new QWidget;
    resultList_->setObjectName(QStringLiteral("history-results"));
    resultColumn_ = new QVBoxLayout(resultList_);
    resultColumn_->setContentsMargins(0, 0, 0, 0);
    resultColumn_->setSpacing(8);
    column->addWidget(resultList_);

    noResults_ = textLine(QStringLiteral("history-no-results"), 14, 400);
    noResults_->setAlignment(Qt::AlignCenter);
    noResults_->setText(t.call(QStringLiteral("historyNoResults")));
    column->addWidget(noResults_);
    more_ = new HistorySearchButton(VeradGlyph::arrowDown, t.call(QStringLiteral("historyMoreResults")),
                                    HistorySearchButton::Look::pill, QStringLiteral("history-more"));
    column->addWidget(more_, 0, Qt::AlignHCenter);
    connect(more_, &QAbstractButton::clicked, this, [this] { moreResults(); });
    column->addStretch();

    scroll_->setWidget(content);
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { scrolled(); });
    // Dragging the list takes the focus from the field (a touch keyboard goes with it).
    connect(scroll_->verticalScrollBar(), &QScrollBar::sliderPressed, this, [this] { query_->clearFocus(); });
    veradWatchScopes(content, [this, searchGlyph] {
        const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
        searchGlyph->setColor(tokens.inkSecondary);
        veradSetTextColor(rangeError_, tokens.danger);
        veradSetTextColor(errorText_, tokens.danger);
        veradSetTextColor(count_, tokens.ink);
        veradSetTextColor(noResults_, tokens.inkSecondary);
    });
    return scroll_;
}

// Every entry point asks this before touching results. A lock or a move to the background makes
// the page unavailable for a while, a change of session through closed_ for good. Without a
// conversationUnavailable callback the conversation counts as available.
bool ChatHistorySearchPage::available() const
{
    const AppState& state = context_.state;
    return !closed_ && state.session().token && state.session().user && state.lock().foreground && !state.locked() &&
        !(services_->conversationUnavailable && services_->conversationUnavailable(conversationId_));
}

bool ChatHistorySearchPage::rangeValid() const { return !historyRangeInvalid(from_, until_); }

// The typing delay counts as searching, so the spinner covers it and neither the empty text nor
// the more button appears before the scan has begun.
bool ChatHistorySearchPage::searching() const { return refreshing_ || typing_.isActive(); }

bool ChatHistorySearchPage::anyFilter() const
{
    return !(query_ ? query_->text() : QString()).isEmpty() || type_ != store::ChatHistoryType::all || from_ || until_;
}

// While older history is unread, the count is open-ended: one held result reads "1+" in the plural
// form for 2. Once the start is reached, it is exactly "1".
QString ChatHistorySearchPage::countText() const
{
    // Before the first match of a running search there is nothing to count yet.
    if (results_.empty() && !reachedStart_ && searching()) return context_.state.t().call(QStringLiteral("historySearching"));
    const LocalText texts = context_.state.t();
    QString count = QString::number(results_.size());
    if (!reachedStart_) count += QLatin1Char('+');
    // "n+" means more than n are there, so it reads in the form of a count beyond the held one.
    const std::int64_t counted = std::int64_t(results_.size()) + (reachedStart_ ? 0 : 1);
    return pluralForm(texts.language(), texts.call(QStringLiteral("historyResults")), counted)
        .replace(QLatin1String("{count}"), count);
}

// The values a step must find unchanged after each suspension. The generations catch what a look
// at the current state would miss, such as a lock that was set and lifted again while the step
// waited.
ChatHistorySearchPage::Capture ChatHistorySearchPage::capture() const
{
    const AppState& state = context_.state;
    return {searchGeneration_, state.lockGeneration().current(), state.sessionGeneration().current(), state.session().token};
}

// Callable after the page is gone, as it holds only a QPointer and the values taken. Hiding the
// page also makes a step outdated, so its batch is then dropped and not shown.
std::function<bool()> ChatHistorySearchPage::currency(Capture taken) const
{
    return [self = QPointer<const ChatHistorySearchPage>(this), taken] {
        return self && self->isVisible() && self->available() && self->capture() == taken;
    };
}

ChatHistoryFilter ChatHistorySearchPage::filter() const
{
    return ChatHistoryFilter::of(query_ ? query_->text() : QString(), type_, from_, until_);
}

store::HistoryStamp ChatHistorySearchPage::stamp() const
{
    return services_->historyStamp ? services_->historyStamp(conversationId_) : store::HistoryStamp{};
}

QHash<QString, Timestamp> ChatHistorySearchPage::deadlinesOf(const store::MessageList& messages) const
{
    QHash<QString, Timestamp> deadlines;
    if (!services_->readDeleteDeadlineFor) return deadlines;
    for (const store::MessageRecord& message : messages)
        if (const std::optional<Timestamp> deadline = services_->readDeleteDeadlineFor(message->id))
            deadlines.insert(message->id, *deadline);
    return deadlines;
}

// select() hands its result over by popping the navigator, which must not hit a page that lies
// above this one.
bool ChatHistorySearchPage::topPage() const
{
    const VeradNavigator* navigator = VeradNavigator::of(this);
    return navigator && navigator->currentPage() == this;
}

// Overtakes the running step through the generation and lets the next one begin at the newest end.
// The results are left alone; a caller that makes them wrong, as a changed input does, clears them
// itself.
void ChatHistorySearchPage::resetScan()
{
    ++searchGeneration_;
    cursor_.reset();
    reachedStart_ = false;
    stampRead_.reset();
    error_.reset();
}

// The held results belong to the old inputs and go at once, not when the new scan answers. Each
// edit starts the delay again, so only a pause in typing leads to a scan.
void ChatHistorySearchPage::inputChanged()
{
    resetScan();
    results_.clear();
    wanted_ = resultStep;
    if (scroll_) scroll_->verticalScrollBar()->setValue(0);
    const QPointer<ChatHistorySearchPage> self(this);
    typing_.start(typingDelay, [self] {
        if (self) self->refresh(false);
    });
    rebuild();
}

void ChatHistorySearchPage::setType(store::ChatHistoryType type)
{
    type_ = type;
    if (types_) types_->setSelected(QLatin1String(choiceOf(type).name));
    inputChanged();
    // A picked type needs no typing delay. The refresh has to follow inputChanged(), because while
    // reachedStart_ is still set it would return without doing anything.
    typing_.stop();
    refresh(false);
}

void ChatHistorySearchPage::setRange(std::optional<Timestamp> from, std::optional<Timestamp> until)
{
    from_ = from;
    until_ = until;
    inputChanged();
    typing_.stop();
    filterResults();
    refresh(false);
    // With an invalid range refresh() returns early without a rebuild, so this call is what brings
    // up the range error.
    rebuild();
}

// Sets the query and type directly and ends in setRange(), so clearing three inputs starts one
// search instead of three.
void ChatHistorySearchPage::clearFilters()
{
    if (query_) query_->clear();
    type_ = store::ChatHistoryType::all;
    if (types_) types_->setSelected(QLatin1String(choiceOf(type_).name));
    setRange(std::nullopt, std::nullopt);
}

// Only records the wish for a step and makes sure a run is going, so overlapping requests merge
// into one. With `restart` the scan begins again at the newest end; without it the scan goes on
// from the cursor, if any.
void ChatHistorySearchPage::refresh(bool restart)
{
    if (!isVisible() || !available() || !rangeValid()) return;
    if (restart) {
        typing_.stop();
        resetScan();
    }
    // Nothing older is left to read. Whoever wants a new scan has to clear this flag first, as
    // resetScan() and the version checks do.
    if (reachedStart_) return;
    stepRequested_ = true;
    refreshing_ = true;
    rebuild();
    if (run_) return; // the run in progress takes the request
    // A run whose steps never had to wait has ended already.
    SharedTask<void> run(runSteps());
    // runSteps() starts running as it is called. If it has finished already, its own reset of run_
    // is past, and storing it now would leave an ended run that makes every later refresh() return
    // early.
    if (!run.isDone()) run_ = std::move(run);
}

// The single loop that performs the steps one after another. Each suspension can outlive the page,
// so `self` is tested before any member is used again.
QCoro::Task<void> ChatHistorySearchPage::runSteps()
{
    const QPointer<ChatHistorySearchPage> self(this);
    while (self && self->stepRequested_ && self->isVisible() && self->available() && self->rangeValid()) {
        // Cleared before the step, so a request made while the step is suspended survives and
        // brings another round.
        self->stepRequested_ = false;
        co_await self->loadSnapshot();
        if (!self) co_return;
        // Gives input and painting a turn between steps; a long history with few matches would
        // otherwise keep the loop busy.
        if (self->stepRequested_) co_await kavo::nextLoopTurn();
    }
    if (!self) co_return;
    self->refreshing_ = false;
    self->run_.reset();
    self->rebuild();
}

// One step: purge if it starts afresh, read the history's version, scan, and take the batch only
// if neither the inputs nor the version changed meanwhile. An outdated step leaves without
// touching results, cursor or error.
QCoro::Task<void> ChatHistorySearchPage::loadSnapshot()
{
    const QPointer<ChatHistorySearchPage> self(this);
    const std::function<bool()> isCurrent = currency(capture());
    const LocalText t = context_.state.t();
    const bool fresh = !cursor_;
    try {
        // Only a fresh scan purges. The purge can itself change the history, so the version is
        // read after it; read before, it would look outdated straight away.
        if (fresh && services_->purgeExpiredReadDeleteMessages) {
            co_await services_->purgeExpiredReadDeleteMessages();
            if (!self || !isCurrent()) co_return;
        }
        const store::HistoryStamp read = stamp();
        // The cursor was taken from another version of the history, and going on from it could
        // miss or repeat messages. The step gives up and asks for a fresh one; the old results
        // stay shown until that one replaces them.
        if (stampRead_ && *stampRead_ != read) {
            cursor_.reset();
            reachedStart_ = false;
            stampRead_.reset();
            stepRequested_ = true;
            co_return;
        }
        stampRead_ = read;
        // A fresh scan has to supply the whole list, a continued one only what is lacking: with
        // 100 wanted and 70 held it asks for 30. The floor of 1 satisfies scanChatHistory(), which
        // rejects smaller limits.
        const int limit = fresh ? wanted_ : std::max(1, wanted_ - int(results_.size()));
        ChatHistoryScan scan;
        // The lambda holds its own copies of the services and the conversation id, so a load in
        // progress does not depend on the page.
        scan.load = [services = services_, conversation = conversationId_](store::ChatHistoryQuery query) {
            return services->searchHistory(conversation, std::move(query), {});
        };
        scan.deadline = services_->readDeleteDeadlineFor;
        scan.isCurrent = isCurrent;
        scan.clock = &context_.clock;
        const std::optional<ChatHistorySearchBatch> batch =
            co_await scanChatHistory(cursor_, std::move(scan), filter(), conversationId_, limit);
        if (!self || !isCurrent() || !batch) co_return;
        // The scan yields between windows, so the history may have changed halfway and the batch
        // could mix two versions. It is discarded and the scan starts over.
        if (stamp() != read) {
            cursor_.reset();
            reachedStart_ = false;
            stampRead_.reset();
            stepRequested_ = true;
            co_return;
        }
        if (fresh) {
            results_ = batch->matches;
        } else {
            // Continued windows can return a message that is already held; the ids keep each
            // message in the list once.
            QSet<QString> held;
            for (const store::MessageRecord& message : results_) held.insert(message->id);
            for (const store::MessageRecord& message : batch->matches)
                if (!held.contains(message->id)) {
                    held.insert(message->id);
                    results_.push_back(message);
                }
        }
        cursor_ = batch->cursor;
        reachedStart_ = batch->reachedStart;
        error_.reset();
        filterResults();
        // A batch ends after eight windows even with few matches, and expired ones were just
        // dropped, so the run goes on until enough are held or the start is reached.
        if (!reachedStart_ && int(results_.size()) < wanted_) stepRequested_ = true;
    } catch (...) {
        if (!self || !isCurrent()) co_return;
        // No further step is requested here, so the run ends with the error, and what was found so
        // far stays on screen.
        error_ = t.error(std::current_exception());
    }
    rebuild();
}

// Applies only what changes with time or state: conversation and visibility. The query, type and
// range are the scan's work, so results must be cleared when those inputs change. Records held in
// results_ must not be null.
void ChatHistorySearchPage::filterResults()
{
    expiry_.stop();
    if (!available() || !rangeValid()) {
        results_.clear();
        return;
    }
    const Timestamp now = this->now();
    const QHash<QString, Timestamp> deadlines = deadlinesOf(results_);
    std::erase_if(results_, [&](const store::MessageRecord& message) {
        return message->peerId != conversationId_ || !historyMessageVisible(*message, now, deadlines);
    });
    // One timer serves the whole list. With deadlines 5 minutes and 2 hours ahead it is set to 5
    // minutes, and the next call sets it for what remains.
    std::optional<Timestamp> earliest;
    for (const store::MessageRecord& message : results_) {
        std::optional<Timestamp> deadline;
        if (const auto found = deadlines.constFind(message->id); found != deadlines.cend()) deadline = *found;
        else if (message->burnAfterRead) deadline = message->createdAt.plusMicros(kUnreadReadOnceMicros);
        // Only deadlines still ahead count; one already past would set the timer to zero or less
        // and fire it again and again.
        if (deadline && now < *deadline && (!earliest || *deadline < *earliest)) earliest = deadline;
    }
    if (!earliest) return;
    const QPointer<ChatHistorySearchPage> self(this);
    expiry_.start(std::chrono::microseconds(earliest->micros() - now.micros()), [self] {
        if (!self) return;
        self->filterResults();
        // The restart reads from the newest end, so the place of an expired result can be filled
        // by an older match.
        self->refresh(true);
        self->rebuild();
    });
}

void ChatHistorySearchPage::stateChanged()
{
    const AppState& state = context_.state;
    // closed_ is never cleared again: signing back in does not revive a page that was opened under
    // another session.
    if (state.session().token != token_ || state.sessionGeneration().current() != sessionGeneration_) closed_ = true;
    if (!available()) {
        becameUnavailable();
        return;
    }
    // Before any version is read, the running step reads it after its purge: restarting that step here would
    // only start another purge, whose own change would restart it again, and the scan would never end.
    const bool stepReadsVersion = !stampRead_ && refreshing_;
    // With a version read, only a different one restarts the scan, so unrelated state changes cost
    // no more than a filter pass. With none read and no step running, there is nothing to compare
    // and a new scan is started.
    if (stampRead_ ? *stampRead_ != stamp() : !stepReadsVersion) {
        ++searchGeneration_;
        cursor_.reset();
        reachedStart_ = false;
        stampRead_.reset();
        if (firstFrame_) refresh(false);
    }
    filterResults();
    rebuild();
}

// Runs for a passing lock as well as for a lost session. The query is emptied too, while the
// chosen type and range stay. Once the page is available again, stateChanged() finds no version
// read and starts a fresh scan.
void ChatHistorySearchPage::becameUnavailable()
{
    ++searchGeneration_;
    expiry_.stop();
    typing_.stop();
    cursor_.reset();
    results_.clear();
    stepRequested_ = false;
    stampRead_.reset();
    error_.reset();
    reachedStart_ = false;
    if (query_) query_->clear();
    rebuild();
    // A lock or a stay in the background only hides the content; the navigator is unwound just for
    // a closed session.
    if (!closed_) return;
    const QPointer<VeradNavigator> navigator(VeradNavigator::of(this));
    VeradFrames::afterNextFrame(this, [navigator] {
        // With fewer than two routes there is nothing above the first to pop. The depth is read a
        // frame later, as other pages may have been popped by then.
        if (!navigator || navigator->depth() < 2) return;
        const QString first = navigator->routeNames().front();
        navigator->popUntil(first);
    });
}

// Fires for each movement of the bar. Repeats near the end do no harm, since moreResults() refuses
// while a search is running.
void ChatHistorySearchPage::scrolled()
{
    const QScrollBar* bar = scroll_->verticalScrollBar();
    if (bar->value() > moreOffset && bar->maximum() - bar->value() < endDistance) moreResults();
}

void ChatHistorySearchPage::moreResults()
{
    if (!available() || !rangeValid() || searching() || reachedStart_ || error_) return;
    // Counts from what is held, not from the earlier target: a batch may have gone past that
    // target, and expiry may have taken some away.
    wanted_ = int(results_.size()) + resultStep;
    refresh(false);
}

// Stops the search, then reads the picked message afresh by its id, because the row may show one
// that was deleted or has expired since. Only a message that is still there is returned; otherwise
// the page stays open with an error.
QCoro::Task<void> ChatHistorySearchPage::select(QString messageId)
{
    if (picking_ || !available() || !topPage()) co_return;
    const QPointer<ChatHistorySearchPage> self(this);
    picking_ = true;
    // Must come before capture() below: it overtakes the running scan step, and a capture taken
    // first would make this pick outdated as well.
    ++searchGeneration_;
    stepRequested_ = false;
    expiry_.stop();
    typing_.stop();
    const std::function<bool()> isCurrent = currency(capture());
    const LocalText t = context_.state.t();
    if (query_) query_->clearFocus();
    try {
        if (run_) {
            // A copy of the task is awaited because runSteps() resets run_ when it ends.
            // stepRequested_ is false by now, so the run stops after its current step unless
            // something asks again.
            const SharedTask<void> running = *run_;
            co_await running.join();
            if (!self) co_return;
        }
        if (!isCurrent() || error_) {
            picking_ = false;
            rebuild();
            co_return;
        }
        store::ChatHistoryQuery byId;
        byId.ids = QStringList{messageId};
        const store::MessageWindow window = co_await services_->searchHistory(conversationId_, byId, {});
        if (!self) co_return;
        if (!isCurrent()) {
            picking_ = false;
            co_return;
        }
        const Timestamp now = this->now();
        const store::MessageList loaded = window ? *window : store::MessageList{};
        const QHash<QString, Timestamp> deadlines = deadlinesOf(loaded);
        const bool there = std::any_of(loaded.begin(), loaded.end(), [&](const store::MessageRecord& message) {
            return message && message->id == messageId && message->peerId == conversationId_ &&
                   historyMessageVisible(*message, now, deadlines);
        });
        // Released before the pop and before the error, so a failed pick leaves the rows usable.
        picking_ = false;
        if (there) {
            if (VeradNavigator* navigator = VeradNavigator::of(this)) navigator->pop(QVariant(messageId));
            co_return;
        }
        error_ = t.call(QStringLiteral("historyUnavailable"));
    } catch (...) {
        if (!self) co_return;
        picking_ = false;
        error_ = t.error(std::current_exception());
    }
    rebuild();
}

// Brings every widget in line with the page's state, so any change may simply end by calling it.
// Until buildBody() has made the widgets it returns at once.
void ChatHistorySearchPage::rebuild()
{
    if (!scroll_) return;
    const bool shown = available();
    scroll_->setVisible(shown);
    if (!shown) return;
    const LocalText t = context_.state.t();
    const bool valid = rangeValid();
    clearQuery_->setVisible(!query_->text().isEmpty());
    range_->show(t, from_, until_);
    rangeError_->setVisible(!valid);
    errorRow_->setVisible(error_.has_value());
    if (error_) errorText_->setText(*error_);
    count_->setText(countText());
    count_->setVisible(valid);
    spinner_->setVisible(searching());
    clearAll_->setVisible(anyFilter());
    // "No results" is a statement about the whole history, so it waits until the start is reached
    // with no search pending and no error.
    noResults_->setVisible(results_.empty() && reachedStart_ && !searching() && !error_ && valid);
    more_->setVisible(!reachedStart_ && !searching() && !error_ && valid);
    rebuildResults();
}

void ChatHistorySearchPage::rebuildResults()
{
    // The records are compared by pointer, so an unchanged list costs nothing and keeps its rows,
    // their focus and their decoded pictures.
    if (rowsShown_ == results_) return;
    // The old records were held here until the new list existed, so no new record can have got the
    // address of an old one. That is what makes the address a reliable key for the rows below.
    rowsShown_ = results_;
    const bool focused = resultList_->isAncestorOf(QApplication::focusWidget());
    // Rows of the very records still held are kept (a grown list adds only its new rows; an edited
    // message is a new record and gets a new row).
    QHash<quintptr, QWidget*> kept;
    while (QLayoutItem* item = resultColumn_->takeAt(0)) {
        if (QWidget* row = item->widget()) kept.insert(row->property("historyRecord").value<quintptr>(), row);
        // Deleting a layout item does not delete its widget; the rows live on in `kept` until they
        // are placed again or deleted at the end.
        delete item;
    }
    const LocalText t = context_.state.t();
    for (const store::MessageRecord& message : results_) {
        const auto record = quintptr(message.get());
        if (QWidget* row = kept.take(record)) {
            resultColumn_->addWidget(row);
            continue;
        }
        VeradSettingsRowOptions options;
        options.key = QStringLiteral("history-result-") + message->id;
        options.leading = new HistoryResultTile(*message);
        options.title = resultTitle(context_.state, *message);
        options.detail = t.call(message->fromMe ? QStringLiteral("outgoingStyle") : QStringLiteral("incomingStyle")) +
                         QLatin1Char('\n') + veradDateTime(message->createdAt, t.language());
        options.detailMaxLines = 2;
        options.showChevron = true;
        const QPointer<ChatHistorySearchPage> self(this);
        // Holds the id and a QPointer, not the record or the bare page, so a tap is looked up
        // afresh by select() and ignored once the page is gone.
        options.onTap = [self, id = message->id] {
            if (self) fireAndForget(self->select(id), "the history search pick");
        };
        auto* row = new VeradSettingsRow(std::move(options));
        row->setProperty("historyRecord", QVariant::fromValue(record));
        resultColumn_->addWidget(row);
    }
    qDeleteAll(kept);
    // If the focused row was among those deleted, the focus moves to the more button.
    if (focused && !resultList_->isAncestorOf(QApplication::focusWidget())) more_->setFocus();
}

QCoro::Task<std::optional<QString>> openChatHistorySearch(QWidget* from, ScreenContext context,
                                                          std::shared_ptr<const ChatScreenServices> services,
                                                          QString conversationId, store::MessageList knownMessages)
{
    // Prefers the navigator around `from`, so the page opens in the same stack as its caller;
    // without one the context's navigator serves.
    VeradNavigator* navigator = from ? VeradNavigator::of(from) : nullptr;
    if (!navigator) navigator = &context.navigator;
    // The page gets a context naming the navigator it is really pushed on, which may differ from
    // the caller's.
    const ScreenContext inside{context.state, context.clock, *navigator, context.retrySessionRestore};
    auto* page = new ChatHistorySearchPage(inside, std::move(services), conversationId, std::move(knownMessages));
    const VeradNavigator::Result result =
        co_await navigator->pushPage(page, QStringLiteral("kavos-chat-history-search:") + conversationId);
    // A pick pops with a QString id. Leaving the page any other way gives no result or one of
    // another type, and both mean that nothing was picked.
    if (!result || result->metaType() != QMetaType::fromType<QString>()) co_return std::nullopt;
    co_return result->toString();
}

} // namespace kavo
