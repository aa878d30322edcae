/*
 * Shows one chat's pictures as pages side by side, over a window of loaded messages that is
 * extended when the reader nears either end. Keys, wheel, buttons, touch and accessibility actions
 * move the fractional position_ through animateTo() or setPosition(); currentId_ follows once a
 * turn finishes. replaceWindow() puts a new message list into effect, and holds it back while the
 * reader scrolls or zooms. State changes and expired deadlines go through stateChanged(), which
 * drops messages that may no longer be shown and closes the gallery when it becomes unavailable or
 * nothing is left.
 */
#include "media/gallery/chat_image_gallery.h"

#include "base/async.h"
#include "conversation/budgeted_chat_image.h"
#include "media/chat_gallery_sources.h"
#include "media/gallery/chat_gallery_services.h"
#include "media/gallery/chat_gallery_text.h"
#include "media/gallery/gallery_image_page.h"
#include "session/app_state.h"
#include "store/history_select.h"
#include "texts/local_text.h"
#include "verad/verad_animation.h"
#include "verad/verad_buttons.h"
#include "verad/verad_frames.h"
#include "verad/verad_navigator.h"
#include "verad/verad_overlay_host.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEasingCurve>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleHints>
#include <QTouchEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace kavo {
namespace {

constexpr int kButtonInset = 12;
// A finger has to move further than this along one axis before the touch counts as a page drag or
// pan; twice this is the limit for the gap between the taps of a double tap.
constexpr double kTouchSlop = 18;
// Page snapping: a release faster than this (pages per second) goes on to the next page.
constexpr double kFlingPagesPerSecond = 0.25;
constexpr int kWheelStep = 120;

// The counter is not synchronised, so calls belong on one thread; the constructor runs on the GUI
// thread, where widgets have to live. The serial ends the route name, which lets close() remove
// exactly this gallery's route.
std::uint64_t nextGallerySerial()
{
    // Process-wide: a serial is unique among every gallery of the process.
    static std::uint64_t serial = 0;
    return ++serial;
}

VeradRoundLook tonalLook()
{
    VeradRoundLook look;
    // A dark veil reads over light and dark pictures alike.
    look.fill = 0x8C1C1C1E;
    look.glyphColor = 0xFFFFFFFF;
    look.pressHighlight = 0x33FFFFFF;
    look.diameter = 44;
    look.glyphSize = 22;
    return look;
}

// A round button drawn only while revealed (the pointer over the gallery, or its own focus); it stays in
// the tab order and the accessibility tree all the while.
class HoverButton final : public VeradRoundButton {
public:
    HoverButton(VeradGlyph glyph, const QString& label, QWidget* parent) : VeradRoundButton(glyph, label, tonalLook(), parent)
    {
        setToolTip(label);
    }
    void setRevealed(bool revealed)
    {
        if (revealed_ == revealed) return;
        revealed_ = revealed;
        update();
    }
    [[nodiscard]] bool revealed() const { return revealed_ || hasFocus(); }

protected:
    void paintButton(QPainter& painter) override
    {
        if (!revealed()) return;
        VeradRoundButton::paintButton(painter);
    }
    void focusInEvent(QFocusEvent* event) override
    {
        VeradRoundButton::focusInEvent(event);
        // revealed() also reads hasFocus(), which changes without setRevealed(), so both focus
        // handlers have to ask for a repaint themselves.
        update();
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        VeradRoundButton::focusOutEvent(event);
        update();
    }

private:
    bool revealed_ = false;
};

// The gallery speaks as one dialog named by its current picture, and its page turns are the scroll actions.
class GalleryAccessible final : public QAccessibleWidget {
public:
    explicit GalleryAccessible(ChatImageGallery* gallery) : QAccessibleWidget(gallery, QAccessible::Dialog) {}

    QStringList actionNames() const override
    {
        return static_cast<ChatImageGallery*>(widget())->pageTurnActions() + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override
    {
        auto* gallery = static_cast<ChatImageGallery*>(widget());
        if (gallery->pageTurnActions().contains(action)) {
            gallery->doPageTurnAction(action);
            return;
        }
        QAccessibleWidget::doAction(action);
    }
};

// Qt passes class names to the factory, so the string has to equal the meta-object name, namespace
// included; renaming the class would silently lose this interface. Null leaves the object to other
// factories.
QAccessibleInterface* galleryAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String("kavo::ChatImageGallery") && object && object->isWidgetType())
        return new GalleryAccessible(static_cast<ChatImageGallery*>(object));
    return nullptr;
}

void installAccessibleFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(galleryAccessible);
        return true;
    }();
    (void)installed;
}

// Valid for previous_ and next_ only: the constructor creates those two as HoverButton, while
// close_ is a plain VeradRoundButton, and this unchecked cast on it would be undefined behaviour.
HoverButton* hover(VeradRoundButton* button)
{
    return static_cast<HoverButton*>(button);
}

} // namespace

// Starts with a window holding just the opened message, so its page is built before any history is
// read; loadNeighbors() at the end brings in the rest. The lock and session generations and the
// token are recorded here for available() to compare against later.
ChatImageGallery::ChatImageGallery(AppState& state, std::shared_ptr<const ChatGalleryServices> services,
                                   ChatMessage message, QString path, double aspect, QWidget* parent)
    : QWidget(parent), state_(state), services_(std::move(services)), clock_(state.clock()),
      routeName_(QLatin1String(routePrefix) + QString::number(nextGallerySerial())), peerId_(message.peerId),
      heldPath_(std::move(path)), lockGeneration_(state.lockGeneration().current()),
      sessionGeneration_(state.sessionGeneration().current()), session_(state.session().token), expiry_(state.clock())
{
    installAccessibleFactory();
    setObjectName(QStringLiteral("chat-image-gallery"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_AcceptTouchEvents);
    setMouseTracking(true);

    currentId_ = message.id;
    const double usable = std::isfinite(aspect) && aspect > 0 ? aspect : 1.0;
    presentations_[message.id] = Presentation{usable, heldPath_};
    messages_.push_back(std::make_shared<const ChatMessage>(std::move(message)));

    const AppLanguage language = state_.config().language();
    previous_ = new HoverButton(VeradGlyph::back, galleryText(language, QStringLiteral("previousPicture")), this);
    previous_->setObjectName(QStringLiteral("gallery-previous"));
    next_ = new HoverButton(VeradGlyph::chevron, galleryText(language, QStringLiteral("nextPicture")), this);
    next_->setObjectName(QStringLiteral("gallery-next"));
    close_ = new VeradRoundButton(VeradGlyph::close, state_.t().call(QStringLiteral("close")), tonalLook(), this);
    close_->setObjectName(QStringLiteral("gallery-close"));
    close_->setToolTip(close_->accessibleName().isEmpty() ? state_.t().call(QStringLiteral("close")) : close_->accessibleName());
    connect(previous_, &QAbstractButton::clicked, this, [this] { turnPage(-1); });
    connect(next_, &QAbstractButton::clicked, this, [this] { turnPage(1); });
    connect(close_, &QAbstractButton::clicked, this, [this] { dismiss(); });
    setTabOrder(previous_, next_);
    setTabOrder(next_, close_);

    // value() runs from 0 to 1, so a turn from 2 to 3 stands at 2.5 when the value is 0.5. Both
    // ends are read anew on each step, which lets animateTo() redirect the same animation.
    turn_ = new VeradAnimation(this, 0, [this] { setPosition(turnFrom_ + (turnTarget_ - turnFrom_) * turn_->value()); });
    turn_->setOnFinished([this] { turnFinished(); });

    sources_ = &media::ChatGallerySources::of(state_);
    // The destructor releases the same path, so heldPath_ must not change in between.
    sources_->holdGallerySource(heldPath_);
    connect(&state_, &AppState::changed, this, [this] { stateChanged(); });
    rebuildPages();
    scheduleExpiry();
    loadNeighbors();
}

ChatImageGallery::~ChatImageGallery()
{
    expiry_.stop();
    // The pages go while the gallery they call back into is still whole.
    for (const auto& entry : pages_) delete entry.second;
    pages_.clear();
    // The table is the state's child: when the state went first, it went with it.
    if (sources_) sources_->releaseGallerySource(heldPath_);
}

// ---- what the gallery shows ----

int ChatImageGallery::indexOf(const QString& id) const
{
    for (std::size_t index = 0; index < messages_.size(); ++index)
        if (messages_[index]->id == id) return int(index);
    return -1;
}

int ChatImageGallery::currentIndex() const
{
    return indexOf(currentId_);
}

QStringList ChatImageGallery::presentationIds() const
{
    QStringList ids;
    for (const auto& entry : presentations_) ids << entry.first;
    return ids;
}

GalleryImagePage* ChatImageGallery::page(const QString& messageId) const
{
    const auto found = pages_.find(messageId);
    return found == pages_.end() ? nullptr : found->second;
}

QWidget* ChatImageGallery::closeButton() const
{
    return close_;
}

QWidget* ChatImageGallery::previousButton() const
{
    return previous_;
}

QWidget* ChatImageGallery::nextButton() const
{
    return next_;
}

bool ChatImageGallery::turnButtonsRevealed() const
{
    return hover(previous_)->revealed() || hover(next_)->revealed();
}

// One failed condition is enough, and the next stateChanged() then closes the gallery. This
// includes lock().foreground going false, not just a lock or a change of session.
bool ChatImageGallery::available() const
{
    return !state_.disposed() && state_.lock().foreground && !state_.locked()
           && state_.lockGeneration().is(lockGeneration_) && state_.sessionGeneration().is(sessionGeneration_)
           && state_.session().token == session_;
}

bool ChatImageGallery::visibleNow(const ChatMessage& message) const
{
    return available() && galleryImageVisible(message, *services_, clock_.now());
}

bool ChatImageGallery::routeCurrent() const
{
    if (closing_ || !isVisible()) return false;
    const VeradNavigator* navigator = VeradNavigator::of(parentWidget());
    if (navigator && navigator->currentPage() != this) return false;
    const VeradOverlayHost* host = VeradOverlayHost::find(this);
    return !host || !host->topModal();
}

// ---- the state's changes and the expiry ----

void ChatImageGallery::stateChanged()
{
    if (closing_) return;
    if (!available()) {
        expiry_.stop();
        for (const auto& entry : pages_) entry.second->refresh();
        updateButtons();
        update();
        close();
        return;
    }
    store::MessageList visible;
    for (const store::MessageRecord& message : messages_)
        if (visibleNow(*message)) visible.push_back(message);
    // The visible messages are a subset of messages_ in the same order, so comparing sizes is
    // enough to see that something dropped out. replaceWindow() closes the gallery when nothing
    // remains, hence the second check of closing_.
    if (visible.size() != messages_.size()) replaceWindow(std::move(visible));
    if (closing_) return;
    for (const auto& entry : pages_) entry.second->refresh();
    scheduleExpiry();
    routeMaybeChanged();
}

// One timer serves the whole window: it is set for the earliest deadline, and stateChanged() sets
// it again for what is left. With deadlines 5 and 9 seconds away it fires after 5. A deadline
// already past gives a wait of zero.
void ChatImageGallery::scheduleExpiry()
{
    expiry_.stop();
    if (!available() || !services_->readDeleteDeadlineFor) return;
    std::optional<Timestamp> earliest;
    for (const store::MessageRecord& message : messages_) {
        const std::optional<Timestamp> deadline = services_->readDeleteDeadlineFor(message->id);
        if (deadline && (!earliest || *deadline < *earliest)) earliest = deadline;
    }
    if (!earliest) return;
    const std::int64_t left = std::max<std::int64_t>(0, earliest->micros() - clock_.now().micros());
    expiry_.start(std::chrono::microseconds(left), [this] { stateChanged(); });
}

// ---- the window ----

void ChatImageGallery::replaceWindow(store::MessageList list)
{
    if (!available()) return;
    store::MessageList filtered;
    for (const store::MessageRecord& message : list)
        if (visibleNow(*message)) filtered.push_back(message);
    // True when any message of the present window, not only the one on screen, may no longer be
    // shown. The new window then goes in at once, even in the middle of a scroll or zoom.
    const bool shownLost = std::any_of(messages_.begin(), messages_.end(),
                                       [this](const store::MessageRecord& message) { return !visibleNow(*message); });
    if (filtered.empty()) {
        pendingWindow_.reset();
        messages_.clear();
        rebuildPages();
        close();
        return;
    }
    // Replacing the window deletes every page and resets the zoom, which would disturb a running
    // gesture. The list is parked instead, a later one overwriting it, until scrollEnded() or
    // zoomReported() applies it.
    if ((scrolling_ || zoomed_) && !shownLost) {
        pendingWindow_ = std::move(filtered);
        return;
    }
    const int a = currentIndex();
    int b = -1;
    for (std::size_t index = 0; index < filtered.size(); ++index)
        if (filtered[index]->id == currentId_) b = int(index);
    // When the current picture is gone, the one now at its old index takes over: at index 4 of 5
    // with the last removed, clamp(4, 0, 3) gives 3. An index of -1 becomes 0.
    if (b < 0) b = std::clamp(a, 0, int(filtered.size()) - 1);
    // The turn's target is an index into the old list, so the turn is dropped before messages_
    // changes.
    turn_->stop();
    turnTarget_ = -1;
    messages_ = std::move(filtered);
    currentId_ = messages_[std::size_t(b)]->id;
    position_ = b;
    ++windowGeneration_;
    zoomStates_.clear();
    zoomed_ = false;
    scrolling_ = false;
    edges_ = Edges{};
    pendingWindow_.reset();
    QSet<QString> kept;
    for (const store::MessageRecord& message : messages_)
        if (readStarted_.contains(message->id)) kept.insert(message->id);
    readStarted_ = kept;
    trimPresentations();
    rebuildPages();
    scheduleExpiry();
}

void ChatImageGallery::trimPresentations()
{
    const int c = currentIndex();
    if (c < 0) {
        presentations_.clear();
        return;
    }
    // Keeps the current message and its direct neighbours: at index 3 these are 2, 3 and 4, while
    // at index 0 nothing comes before, so only 0 and 1 stay.
    QSet<QString> keep;
    const int first = std::max(c - 1, 0);
    for (int index = first; index < std::min(first + (c == 0 ? 2 : 3), int(messages_.size())); ++index)
        keep.insert(messages_[std::size_t(index)]->id);
    std::erase_if(presentations_, [&keep](const auto& entry) { return !keep.contains(entry.first); });
}

void ChatImageGallery::loadNeighbors()
{
    if (loading_ || !available() || messages_.empty()) return;
    loading_ = true;
    fireAndForget(runLoadNeighbors(QPointer<ChatImageGallery>(this)), "the gallery's neighbours");
}

// The gallery can be deleted while a read is suspended, so it is reached through the QPointer and
// checked again after each co_await. The window is copied because messages_ can be replaced in the
// meantime.
QCoro::Task<void> ChatImageGallery::runLoadNeighbors(QPointer<ChatImageGallery> gallery)
{
    try {
        const store::MessageList window = gallery->messages_;
        const int i = gallery->indexOf(gallery->currentId_);
        store::MessageList older;
        store::MessageList newer;
        // An end is read when fewer than three loaded pictures lie between it and the current one.
        // With only the opened picture, i is 0 and the size 1, so both ends are read, one after
        // the other.
        if (!gallery->startReached_ && i <= 2) older = co_await readPage(gallery, window.front(), true);
        if (gallery && !gallery->endReached_ && i >= int(window.size()) - 3)
            newer = co_await readPage(gallery, window.back(), false);
        if (!gallery) co_return;
        if (gallery->available() && (!older.empty() || !newer.empty())) {
            store::MessageList second = window;
            second.insert(second.end(), newer.begin(), newer.end());
            const store::MessageWindow merged = store::mergeChatHistory(older, second);
            int j = 0;
            for (std::size_t index = 0; index < merged->size(); ++index)
                if ((*merged)[index]->id == gallery->currentId_) j = int(index);
            const int n = int(merged->size());
            // Keeps at most windowLimit messages, with the current one near the middle unless an
            // end is close. If the limit were 10, n 14 and j 12, min(12 - 5, 14 - 10) gives start
            // 4 and the run covers 4 to 13. With n below the limit the second term is negative and
            // start is 0.
            const int start = std::max(0, std::min(j - windowLimit / 2, n - windowLimit));
            const int end = std::min(n, start + windowLimit);
            store::MessageList run(merged->begin() + start, merged->begin() + end);
            // Messages cut off at an end can be read again, so that end no longer counts as
            // reached.
            if (!run.empty() && run.front() != merged->front()) gallery->startReached_ = false;
            if (!run.empty() && run.back() != merged->back()) gallery->endReached_ = false;
            gallery->replaceWindow(std::move(run));
        }
    } catch (...) {
        // A failed read leaves the window as it is; the next page change tries again.
    }
    if (gallery) gallery->loading_ = false;
}

QCoro::Task<store::MessageList> ChatImageGallery::readPage(QPointer<ChatImageGallery> gallery,
                                                           store::MessageRecord anchor, bool older)
{
    store::ChatHistoryQuery query;
    const store::ChatHistoryCursor cursor = store::ChatHistoryCursor::message(*anchor);
    if (older) {
        query.before = cursor;
        query.fromEnd = true;
    } else {
        query.after = cursor;
    }
    query.limit = pageSize;
    query.kind = MessageKind::image;
    query.excludePending = true;
    // Held by the coroutine itself, so the services and the peer id stay valid if the gallery goes
    // during the read.
    const std::shared_ptr<const ChatGalleryServices> services = gallery->services_;
    const QString peer = gallery->peerId_;
    if (!services->loadMessages) co_return {};
    const auto known = std::make_shared<const store::MessageList>(gallery->messages_);
    const store::MessageWindow rows = co_await services->loadMessages(peer, query, known);
    if (!gallery || !gallery->available() || !rows) co_return {};
    store::MessageList own;
    for (const store::MessageRecord& message : *rows)
        if (message->peerId == peer) own.push_back(message);
    const store::MessageList selection = store::select(query, own);
    (older ? gallery->startReached_ : gallery->endReached_) = int(selection.size()) < pageSize;
    store::MessageList shown;
    for (const store::MessageRecord& message : selection)
        if (gallery->visibleNow(*message)) shown.push_back(message);
    co_return shown;
}

// closing_ is set first, so the route stops counting as current and repeated calls return at once.
// The frame callback removes the route by name, and only if the navigator still has it, since the
// gallery may have left by another way before then.
void ChatImageGallery::close()
{
    if (closing_) return;
    closing_ = true;
    const QPointer<ChatImageGallery> self(this);
    VeradFrames::afterNextFrame(this, [self] {
        if (!self) return;
        if (VeradNavigator* navigator = VeradNavigator::of(self->parentWidget());
            navigator && navigator->routeNames().contains(self->routeName_))
            navigator->remove(self->routeName_);
    });
    update();
}

// While the gallery is the navigator's current page, the exit goes through maybePop() and closing_
// stays unset; otherwise close() takes the route out by name.
void ChatImageGallery::dismiss()
{
    VeradNavigator* navigator = VeradNavigator::of(parentWidget());
    if (navigator && navigator->currentPage() == this) {
        fireAndForget(navigator->maybePop(), "the gallery's close");
        return;
    }
    close();
}

// ---- the pages ----

void ChatImageGallery::rebuildPages()
{
    // buildPages() skips ids that already have a page, so after a change of window the old pages
    // have to go first to be built with fresh inputs.
    for (const auto& entry : pages_) delete entry.second;
    pages_.clear();
    buildPages();
}

void ChatImageGallery::buildPages()
{
    const int count = int(messages_.size());
    const bool saving = state_.resources().conserveEnergy;
    // At rest on page 2, floor and ceil both give 2; at 2.4 they give 2 and 3, the pages in view.
    // With neighbours that becomes 1 to 4, then it is cut to the list. An empty list makes last
    // -1, so old pages are deleted and none are built.
    int first = int(std::floor(position_));
    int last = int(std::ceil(position_));
    if (!saving) {
        // Neighbouring pages stay built, so a turn shows them at once.
        --first;
        ++last;
    }
    first = std::max(first, 0);
    last = std::min(last, count - 1);
    QSet<QString> wanted;
    for (int index = first; index <= last; ++index) wanted.insert(messages_[std::size_t(index)]->id);
    for (auto it = pages_.begin(); it != pages_.end();) {
        if (wanted.contains(it->first)) {
            ++it;
            continue;
        }
        delete it->second;
        it = pages_.erase(it);
    }
    const QPointer<ChatImageGallery> self(this);
    for (int index = first; index <= last; ++index) {
        const store::MessageRecord& message = messages_[std::size_t(index)];
        if (pages_.count(message->id)) continue;
        GalleryPageInputs inputs(*message);
        inputs.current = message->id == currentId_;
        inputs.scrolling = scrolling_;
        if (const auto found = presentations_.find(message->id); found != presentations_.end()) {
            inputs.path = found->second.path;
            inputs.aspect = found->second.aspect;
        }
        inputs.readStarted = readStarted_.contains(message->id);
        GalleryPageCallbacks callbacks;
        callbacks.visible = [self](const ChatMessage& shown) { return self && self->visibleNow(shown); };
        callbacks.routeCurrent = [self] { return self && self->routeCurrent(); };
        callbacks.zoomChanged = [self](const QString& id, bool zoomed) {
            if (self) self->zoomReported(id, zoomed);
        };
        callbacks.edgesChanged = [self](const QString& id, bool left, bool right) {
            if (self) self->edgesReported(id, left, right);
        };
        callbacks.prepared = [self](const QString& id, const QString& path, double aspect) {
            // Storing the result lets a page built later start with the prepared path and aspect.
            // A result for a message that is not next to the current one is trimmed again straight
            // away.
            if (!self || !self->available()) return;
            self->presentations_[id] = Presentation{aspect, path};
            self->trimPresentations();
        };
        callbacks.readStarted = [self](const QString& id) {
            if (self) self->readStarted_.insert(id);
        };
        auto* built = new GalleryImagePage(state_, services_, std::move(inputs), std::move(callbacks), this);
        pages_[message->id] = built;
        built->show();
    }
    layoutPages();
    // Pages created just now lie above their older siblings, so the buttons have to be raised
    // after each build.
    close_->raise();
    previous_->raise();
    next_->raise();
    updateButtons();
    updateAccessibleName();
    emit presentationChanged();
}

// With width() 400, direction() 1 and position_ 1.25, page 1 sits at -100 and page 2 at 300, so a
// growing position moves the pages left. Pages are hidden while the gallery is unavailable.
void ChatImageGallery::layoutPages()
{
    for (const auto& [id, built] : pages_) {
        const int index = indexOf(id);
        const double offset = (index - position_) * width() * direction();
        built->setGeometry(int(std::lround(offset)), 0, width(), height());
        built->setVisible(available());
    }
}

// Moves the view but not the current picture, which stays until pageChanged(). Running
// buildPages() on each step means a page coming into view exists before it is placed.
void ChatImageGallery::setPosition(double position)
{
    const double last = std::max(0, int(messages_.size()) - 1);
    position_ = std::clamp(position, 0.0, last);
    buildPages();
}

void ChatImageGallery::scrollStarted()
{
    if (scrolling_) return;
    scrolling_ = true;
    for (const auto& entry : pages_) entry.second->setCurrent(entry.first == currentId_, true);
}

void ChatImageGallery::scrollEnded()
{
    if (!scrolling_) return;
    scrolling_ = false;
    for (const auto& entry : pages_) entry.second->setCurrent(entry.first == currentId_, false);
    const QPointer<ChatImageGallery> self(this);
    // A parked window is applied instead of reading neighbours. replaceWindow() takes its list by
    // value, so it works on a copy and may reset pendingWindow_ on the way.
    if (pendingWindow_) {
        VeradFrames::afterNextFrame(this, [self] {
            if (self && self->pendingWindow_) self->replaceWindow(*self->pendingWindow_);
        });
        return;
    }
    VeradFrames::afterNextFrame(this, [self] {
        if (!self) return;
        std::erase_if(self->zoomStates_, [&](const auto& entry) { return entry.first != self->currentId_; });
        self->loadNeighbors();
    });
}

// currentId_ has to change first, because trimPresentations() and buildPages() both work from it.
// The zoom and edge flags then come from what the new page last reported, or from the defaults if
// it has reported nothing.
void ChatImageGallery::pageChanged(int index)
{
    if (index < 0 || index >= int(messages_.size()) || messages_[std::size_t(index)]->id == currentId_) return;
    currentId_ = messages_[std::size_t(index)]->id;
    const auto found = zoomStates_.find(currentId_);
    zoomed_ = found != zoomStates_.end() && found->second.zoomed;
    edges_ = found != zoomStates_.end() ? found->second.edges : Edges{};
    trimPresentations();
    buildPages();
    // buildPages() leaves existing pages untouched, so they learn here which one is current.
    for (const auto& entry : pages_) entry.second->setCurrent(entry.first == currentId_, scrolling_);
    loadNeighbors();
}

void ChatImageGallery::animateTo(int index)
{
    index = std::clamp(index, 0, std::max(0, int(messages_.size()) - 1));
    scrollStarted();
    // Both ends are set before the animation is touched, since its steps read them. Starting from
    // position_ and not from a whole page keeps a redirected turn from jumping: one at 2.3 goes on
    // from 2.3.
    turnFrom_ = position_;
    turnTarget_ = index;
    turn_->jumpTo(0);
    turn_->animateTo(1, std::chrono::milliseconds(turnMilliseconds), QEasingCurve(QEasingCurve::OutCubic));
}

void ChatImageGallery::turnFinished()
{
    // The scroll ends last, so that scrollEnded() marks the pages and loads neighbours for the new
    // currentId_. A target of -1 means there is no turn to land, and only the scroll is ended.
    const int target = turnTarget_;
    turnTarget_ = -1;
    if (target >= 0) {
        setPosition(target);
        pageChanged(target);
    }
    scrollEnded();
}

void ChatImageGallery::turnPage(int delta)
{
    if (!canTurnPages() || !available()) return;
    // During a turn currentIndex() is still the old page, so steps count from the target: two
    // quick presses of next on page 2 lead to 3 and then to 4.
    const int from = turnTarget_ >= 0 ? turnTarget_ : currentIndex();
    const int target = from + delta;
    if (target < 0 || target >= int(messages_.size())) return;
    animateTo(target);
}

void ChatImageGallery::settle()
{
    if (turn_->isRunning()) turn_->finish();
}

QStringList ChatImageGallery::pageTurnActions() const
{
    if (!canTurnPages()) return {};
    return {QAccessibleActionInterface::scrollLeftAction(), QAccessibleActionInterface::scrollRightAction()};
}

void ChatImageGallery::doPageTurnAction(const QString& action)
{
    if (!canTurnPages()) return;
    // Scrolling left moves the pages to the left, which brings in the next picture in a
    // left-to-right layout and the previous one in a right-to-left layout.
    const int ahead = isRightToLeft() ? -1 : 1;
    if (action == QAccessibleActionInterface::scrollLeftAction()) turnPage(ahead);
    else if (action == QAccessibleActionInterface::scrollRightAction()) turnPage(-ahead);
}

void ChatImageGallery::zoomReported(const QString& id, bool zoomed)
{
    // Stored for other pages too, so pageChanged() can take it up when one of them becomes
    // current.
    zoomStates_[id].zoomed = zoomed;
    if (id != currentId_ || zoomed == zoomed_) return;
    zoomed_ = zoomed;
    updateButtons();
    if (!zoomed && pendingWindow_) {
        const QPointer<ChatImageGallery> self(this);
        // replaceWindow() deletes the pages, among them the one whose zoomChanged callback is
        // running, so it must not be called directly from here.
        VeradFrames::afterNextFrame(this, [self] {
            if (self && self->pendingWindow_) self->replaceWindow(*self->pendingWindow_);
        });
    }
}

void ChatImageGallery::edgesReported(const QString& id, bool left, bool right)
{
    zoomStates_[id].edges = Edges{left, right};
    if (id == currentId_) edges_ = Edges{left, right};
}

void ChatImageGallery::routeMaybeChanged()
{
    // Reacts to changes alone: the current page is told when the gallery comes to the top, and
    // losing the top is only recorded.
    const bool current = routeCurrent();
    if (current == routeCurrentSeen_) return;
    routeCurrentSeen_ = current;
    if (current)
        if (GalleryImagePage* shown = currentPage()) shown->routeBecameCurrent();
}

void ChatImageGallery::updateButtons()
{
    const bool shown = available() && !closing_;
    const int index = currentIndex();
    const bool hovered = hovered_;
    previous_->setVisible(shown && canTurnPages() && index > 0);
    next_->setVisible(shown && canTurnPages() && index >= 0 && index < int(messages_.size()) - 1);
    hover(previous_)->setRevealed(hovered);
    hover(next_)->setRevealed(hovered);
    close_->setVisible(shown);
}

void ChatImageGallery::updateAccessibleName()
{
    const AppLanguage language = state_.config().language();
    const int index = currentIndex();
    if (index < 0) {
        setAccessibleName(galleryText(language, QStringLiteral("gallery")));
        return;
    }
    // The index is shown from 1, so the third of 12 loaded pictures reads as 3 and 12. The count
    // is that of the loaded window, not of the whole chat, and can change as neighbours arrive.
    setAccessibleName(galleryText(language, QStringLiteral("pictureOf"))
                          .replace(QStringLiteral("{index}"), QString::number(index + 1))
                          .replace(QStringLiteral("{count}"), QString::number(messages_.size())));
}

// ---- painting, keys, wheel and touch ----

void ChatImageGallery::paintEvent(QPaintEvent*)
{
    // The constructor sets WA_OpaquePaintEvent, so Qt erases nothing beforehand and the whole
    // rectangle has to be filled here.
    QPainter(this).fillRect(rect(), Qt::black);
}

// The event must stay unused, because event() passes null here after a change of layout direction.
// With a button 44 wide in a width of 800, the close button's x is 800 - 12 - 44 = 744.
void ChatImageGallery::resizeEvent(QResizeEvent*)
{
    layoutPages();
    const QSize button = close_->sizeHint();
    close_->setGeometry(width() - kButtonInset - button.width(), kButtonInset, button.width(), button.height());
    const int middle = (height() - button.height()) / 2;
    QWidget* start = isRightToLeft() ? next_ : previous_;
    QWidget* end = isRightToLeft() ? previous_ : next_;
    start->setGeometry(kButtonInset, middle, button.width(), button.height());
    end->setGeometry(width() - kButtonInset - button.width(), middle, button.width(), button.height());
}

void ChatImageGallery::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A gallery can be shown more than once, and the filter is installed only when the host is a
    // new one. Overlays already open are connected here, later ones in eventFilter();
    // UniqueConnection keeps a repeat from calling the slot twice.
    if (VeradOverlayHost* host = VeradOverlayHost::find(this); host && host != overlayHost_) {
        overlayHost_ = host;
        host->installEventFilter(this);
        for (VeradOverlay* overlay : host->findChildren<VeradOverlay*>(QString(), Qt::FindDirectChildrenOnly))
            connect(overlay, &VeradOverlay::dismissed, this, &ChatImageGallery::overlayDismissed, Qt::UniqueConnection);
    }
    if (!hasFocus() && !isAncestorOf(QApplication::focusWidget())) setFocus(Qt::OtherFocusReason);
    layoutPages();
    const QPointer<ChatImageGallery> self(this);
    // The navigator shows the page once its transition ended: the route is now on top.
    QMetaObject::invokeMethod(this, [self] {
        if (self) self->routeMaybeChanged();
    }, Qt::QueuedConnection);
}

void ChatImageGallery::keyPressEvent(QKeyEvent* event)
{
    // The arrow keys follow the layout, so Left leads to the next picture in a right-to-left one.
    // Page Up and Page Down follow the order of the messages in both.
    const int ahead = isRightToLeft() ? -1 : 1;
    switch (event->key()) {
    case Qt::Key_Left: turnPage(-ahead); break;
    case Qt::Key_Right: turnPage(ahead); break;
    case Qt::Key_PageUp: turnPage(-1); break;
    case Qt::Key_PageDown: turnPage(1); break;
    case Qt::Key_Escape: dismiss(); break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
    case Qt::Key_Minus:
    case Qt::Key_0: {
        // The zoom keys of the current picture.
        GalleryImagePage* shown = currentPage();
        if (shown && shown->image()) QCoreApplication::sendEvent(shown->image(), event);
        break;
    }
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void ChatImageGallery::wheelEvent(QWheelEvent* event)
{
    // Only the vertical wheel turns pages, and not while the picture is zoomed (Ctrl+wheel zooms it).
    if (zoomed_ || (event->modifiers() & Qt::ControlModifier) || event->angleDelta().y() == 0) {
        event->ignore();
        return;
    }
    // Small steps add up: three events of -40 make -120 and turn to the next picture. What exceeds
    // the step is dropped on a turn, so -150 leaves 0 and not -30.
    wheelTurn_ += event->angleDelta().y();
    if (std::abs(wheelTurn_) >= kWheelStep) {
        turnPage(wheelTurn_ < 0 ? 1 : -1);
        wheelTurn_ = 0;
    }
    event->accept();
}

bool ChatImageGallery::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        touch(event);
        return true;
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave: {
        const bool handled = QWidget::event(event);
        hovered_ = event->type() == QEvent::Enter || event->type() == QEvent::HoverEnter;
        updateButtons();
        return handled;
    }
    case QEvent::LayoutDirectionChange: {
        const bool handled = QWidget::event(event);
        resizeEvent(nullptr);
        return handled;
    }
    default: return QWidget::event(event);
    }
}

bool ChatImageGallery::eventFilter(QObject* watched, QEvent* event)
{
    // A dialog opened or closed over the gallery.
    if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved) {
        // The check is queued because the host's children are still changing while this event is
        // delivered, and routeCurrent() has to see the settled state.
        const QPointer<ChatImageGallery> self(this);
        QMetaObject::invokeMethod(this, [self] {
            if (self) self->routeMaybeChanged();
        }, Qt::QueuedConnection);
        if (event->type() == QEvent::ChildAdded)
            if (auto* overlay = qobject_cast<VeradOverlay*>(static_cast<QChildEvent*>(event)->child()))
                connect(overlay, &VeradOverlay::dismissed, this, &ChatImageGallery::overlayDismissed, Qt::UniqueConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void ChatImageGallery::overlayDismissed()
{
    const QPointer<ChatImageGallery> self(this);
    QMetaObject::invokeMethod(this, [self] {
        if (self) self->routeMaybeChanged();
    }, Qt::QueuedConnection);
}

bool ChatImageGallery::dragAccepts(double dx) const
{
    if (!canTurnPages()) return false;
    if (!zoomed_) return true;
    // A zoomed picture gives the drag to the pager only from the edge that is in view.
    return dx * direction() > 0 ? edges_.left : edges_.right;
}

void ChatImageGallery::touch(QEvent* event)
{
    // A touch starts undecided in drag_ and becomes a page drag (accepted), a pan of the zoomed
    // picture (panning) or a pinch (rejected). A pan can still turn into a pinch when a second
    // finger lands, but an accepted page drag cannot.
    auto* touches = static_cast<QTouchEvent*>(event);
    const QList<QEventPoint>& points = touches->points();
    GalleryImagePage* shown = currentPage();
    BudgetedChatImage* image = shown ? shown->image() : nullptr;
    const qint64 now = qint64(touches->timestamp());
    if (event->type() == QEvent::TouchCancel) {
        releaseDrag();
        drag_ = TouchDrag{};
        return;
    }
    if (event->type() == QEvent::TouchBegin) {
        drag_ = TouchDrag{};
        drag_.tracking = true;
        drag_.start = points.isEmpty() ? QPointF() : points.front().position();
        drag_.last = drag_.start;
        // A finger on the pages holds a running turn where it is.
        if (turn_->isRunning()) {
            // scrolling_ stays true after the stop, and that is how the release knows to bring the
            // pages to rest even if the finger never moved.
            turn_->stop();
            turnTarget_ = -1;
        }
    }
    if (!drag_.tracking) return;
    if (points.size() > 1) {
        // A second finger before the page drag was accepted: the pinch belongs to the picture.
        if (!drag_.accepted) drag_.rejected = true;
        if (drag_.rejected && image) {
            const QPointF a = points[0].position();
            const QPointF b = points[1].position();
            const double distance = std::hypot(a.x() - b.x(), a.y() - b.y());
            const QPointF centre = image->mapFrom(this, (a + b) / 2);
            if (drag_.pinchDistance > 0 && distance > 0) {
                const QTransform m = image->matrix();
                // The scale grows by the change since the last event: at scale 2, fingers going
                // from 100 to 150 apart give 3. The offset keeps the content between the fingers
                // in place: for a centre of 200 over content 100, it is 200 - 100 * 3 = -100.
                const double s = m.m11() * distance / drag_.pinchDistance;
                const QPointF content = m.inverted().map(centre);
                image->setMatrix(QTransform(s, 0, 0, s, centre.x() - content.x() * s, centre.y() - content.y() * s));
            }
            drag_.pinchDistance = distance;
        }
        return;
    }
    if (points.isEmpty()) return;
    const QPointF at = points.front().position();
    // rejected stays set after a pinch, so a finger left on the screen neither pans nor turns a
    // page.
    if (event->type() == QEvent::TouchUpdate && !drag_.rejected) {
        const QPointF delta = at - drag_.last;
        if (!drag_.accepted && !drag_.panning && std::abs(at.x() - drag_.start.x()) > kTouchSlop) {
            if (dragAccepts(at.x() - drag_.start.x())) {
                drag_.accepted = true;
                // The drag starts where the slop was passed.
                drag_.start = at;
                // This can lie between pages, for instance at 1.4, when the touch caught a running
                // turn.
                drag_.startPosition = position_;
                scrollStarted();
            } else {
                drag_.panning = zoomed_;
            }
        } else if (!drag_.accepted && !drag_.panning && zoomed_ && std::hypot(delta.x(), delta.y()) > 0
                   && std::abs(at.y() - drag_.start.y()) > kTouchSlop) {
            drag_.panning = true;
        }
        if (drag_.accepted && width() > 0) {
            // With width() 400, direction() 1 and a start at page 2, a finger 100 pixels to the
            // left gives 2.25.
            setPosition(drag_.startPosition - (at.x() - drag_.start.x()) * direction() / width());
            drag_.samples.emplace_back(now, at.x());
            // At most six samples are kept, so releaseDrag() measures the speed of the last
            // stretch and not of the whole drag.
            if (drag_.samples.size() > 6) drag_.samples.erase(drag_.samples.begin());
        } else if (drag_.panning && image) {
            // Adds the last step and keeps the scale. drag_.last follows each of these updates, so
            // the picture does not jump by the slop when panning begins.
            const QTransform m = image->matrix();
            image->setMatrix(QTransform(m.m11(), 0, 0, m.m22(), m.dx() + delta.x(), m.dy() + delta.y()));
        }
        drag_.last = at;
        return;
    }
    if (event->type() == QEvent::TouchEnd) {
        if (drag_.accepted || scrolling_) {
            releaseDrag();
        } else if (!drag_.panning && !drag_.rejected) {
            // Two taps in a row toggle the zoom.
            const bool second = lastTap_.isValid() && lastTap_.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval()
                                && std::hypot(at.x() - lastTapAt_.x(), at.y() - lastTapAt_.y()) < kTouchSlop * 2;
            if (second && image) {
                image->toggleZoom(image->mapFrom(this, at));
                // A third quick tap then counts as a first one and does not toggle the zoom back.
                lastTap_.invalidate();
            } else {
                lastTap_.start();
                lastTapAt_ = at;
            }
        }
        drag_ = TouchDrag{};
    }
}

void ChatImageGallery::releaseDrag()
{
    // Without an accepted drag, a turn that the finger had stopped goes on to the nearest page.
    if (!drag_.accepted) {
        if (scrolling_ && !turn_->isRunning()) animateTo(int(std::lround(position_)));
        return;
    }
    double velocity = 0; // pages per second, forwards positive
    if (drag_.samples.size() >= 2 && width() > 0) {
        const auto& first = drag_.samples.front();
        const auto& last = drag_.samples.back();
        const double seconds = double(last.first - first.first) / 1000.0;
        // With direction() 1 and width() 400, a finger moving 60 pixels left in 100 ms gives 60 /
        // 400 / 0.1 = 1.5 pages per second, forwards.
        if (seconds > 0) velocity = -(last.second - first.second) * direction() / width() / seconds;
    }
    // A slow release at 2.2 rounds back to 2, while a forward fling makes it 2.7 and so 3. At 2.6
    // the fling gives 3.1, still 3, so no page is skipped. animateTo() clamps the result to the
    // list.
    double page = position_;
    if (velocity < -kFlingPagesPerSecond) page -= 0.5;
    else if (velocity > kFlingPagesPerSecond) page += 0.5;
    animateTo(int(std::lround(page)));
}

} // namespace kavo
