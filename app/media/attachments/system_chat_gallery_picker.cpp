/*
 * Lets the user pick media with the system's picker, turns the files into drafts one after
 * another, and offers them in a preview sheet. The widget's flow is pick(), then prepare(), then
 * finish(), while refresh() derives the visible page from the stored state after each change. The
 * session found at construction is remembered, and content shows only while that session lasts and
 * the app is unlocked in the foreground. An overlay carries the widget and turns its one result
 * into the value that the awaiting port returns.
 */
#include "media/attachments/system_chat_gallery_picker.h"

#include "base/async.h"
#include "media/external_media_access.h"
#include "session/app_state.h"
#include "texts/local_text.h"
#include "verad/verad_app_theme.h"
#include "verad/verad_overlay_host.h"
#include "verad/verad_style.h"
#include "verad/verad_theme_scope.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace kavo {
namespace {

// The page behind the sheet: a tap closes the page without a result.
class CancelArea final : public QWidget {
public:
    CancelArea(std::function<void()> tapped, QWidget* parent) : QWidget(parent), tapped_(std::move(tapped))
    {
        setObjectName(QStringLiteral("android-media-cancel-area"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QColor line = QColor::fromRgba(VeradThemeScope::of(this).tokens.line);
        line.setAlphaF(0.35);
        painter.fillRect(rect(), line);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Qt sends the release to the widget that got the press, so a press that began here and
        // was dragged outside does not count as a tap.
        if (rect().contains(event->position().toPoint()) && tapped_) tapped_();
    }

private:
    std::function<void()> tapped_;
};

// The surface panel that holds the sheet: 8 px rounded top corners; taps stop here.
class SheetPanel final : public QWidget {
public:
    explicit SheetPanel(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("media-picker-panel")); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The path reaches 8 px below the widget, so the lower rounding is clipped away: in a
        // panel 400 px high the bottom curves lie between 400 and 408.
        path.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, 8), 8, 8);
        painter.fillPath(path, QColor::fromRgba(VeradThemeScope::of(this).tokens.surface));
    }
    // A plain QWidget ignores mouse events, which would pass them on to the parent widgets;
    // accepting them ends their way here.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
};

// A quiet turning mark for the picker and the preparation.
class Progress final : public QWidget {
public:
    explicit Progress(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("media-picker-progress")); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor::fromRgba(VeradThemeScope::of(this).tokens.accent), 3.5, Qt::SolidLine, Qt::RoundCap));
        const QPointF c = rect().center();
        // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. The arc
        // starts at the top (90) and runs 270 degrees, leaving the upper right quarter open.
        painter.drawArc(QRectF(c.x() - 18, c.y() - 18, 36, 36), 90 * 16, 270 * 16);
    }
};

} // namespace

SystemChatGalleryPicker::SystemChatGalleryPicker(AppState& state, Setup setup, QWidget* parent)
    : QWidget(parent), state_(state), setup_(std::move(setup))
{
    setObjectName(QStringLiteral("system-chat-gallery-picker"));
    // The user and generation are pinned here for sameSession(). Without a signed-in user the
    // owner stays unset, and that matches only a state that still has none.
    if (state.session().user) owner_ = state.session().user->id;
    dataGeneration_ = state.sessionGeneration().current();

    pages_ = new QStackedWidget(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pages_);
    // The pages must be added in the order of the View values, because refresh() and view()
    // convert between a View and the page index: empty is 0, error 1, progress 2, preview 3.
    pages_->addWidget(new QWidget);

    auto* errorPage = new QWidget;
    auto* errorColumn = new QVBoxLayout(errorPage);
    errorColumn->setContentsMargins(24, 24, 24, 24);
    errorColumn->addStretch(1);
    errorText_ = new QLabel(errorPage);
    errorText_->setObjectName(QStringLiteral("media-picker-error"));
    errorText_->setWordWrap(true);
    errorText_->setAlignment(Qt::AlignCenter);
    errorColumn->addWidget(errorText_);
    auto* cancel = new QPushButton(state.t().call(QStringLiteral("cancel")), errorPage);
    cancel->setObjectName(QStringLiteral("media-picker-cancel"));
    VeradStyle::applyTo(cancel);
    // The local button hides the method of the same name, hence the explicit this.
    connect(cancel, &QPushButton::clicked, this, [this] { this->cancel(); });
    errorColumn->addWidget(cancel, 0, Qt::AlignCenter);
    errorColumn->addStretch(1);
    pages_->addWidget(errorPage);

    auto* progressPage = new QWidget;
    auto* progressColumn = new QVBoxLayout(progressPage);
    auto* progress = new Progress(progressPage);
    progress->setFixedSize(48, 48);
    progressColumn->addWidget(progress, 0, Qt::AlignCenter);
    pages_->addWidget(progressPage);

    previewPage_ = new QWidget;
    auto* previewColumn = new QVBoxLayout(previewPage_);
    previewColumn->setContentsMargins(0, 0, 0, 0);
    previewColumn->setSpacing(0);
    auto* area = new CancelArea(
        [this] {
            if (available()) this->cancel();
        },
        previewPage_);
    previewColumn->addWidget(area, 1);
    previewPanel_ = new SheetPanel(previewPage_);
    auto* panelColumn = new QVBoxLayout(previewPanel_);
    panelColumn->setContentsMargins(0, 0, 0, 0);
    previewColumn->addWidget(previewPanel_, 0);
    pages_->addWidget(previewPage_);

    // Preparation stops when the app is locked or leaves the foreground, so a change back has to
    // start it again. With five files and two drafts done, it goes on with the third file. If a
    // run is still active, has failed, or nothing is picked yet, prepare() returns at once.
    state_.whenChanged(StateSlice::lock | StateSlice::session, this, [this] {
        refresh();
        if (available()) fireAndForget(prepare(), "the picked media's drafts");
    });
    refresh();
    // After the first frame, if still shown.
    QTimer::singleShot(0, this, [this] { fireAndForget(pick(), "the system media picker"); });
}

bool SystemChatGalleryPicker::sameSession() const
{
    // Both sides are optional, so two missing users compare equal. The generation is compared as
    // well, so the same user under a later generation no longer matches.
    const std::optional<QString> user = state_.session().user ? std::optional<QString>(state_.session().user->id) : std::nullopt;
    return !state_.disposed() && user == owner_ && state_.sessionGeneration().is(dataGeneration_);
}

bool SystemChatGalleryPicker::available() const
{
    return sameSession() && state_.lock().foreground && !state_.locked();
}

SystemChatGalleryPicker::View SystemChatGalleryPicker::view() const
{
    return View(pages_->currentIndex());
}

// The order of the tests is a ranking. An unavailable session or app hides even an error, and an
// error hides the progress. The preview needs a draft for each picked file and no running
// preparation: three files with two drafts still show progress.
void SystemChatGalleryPicker::refresh()
{
    if (!available()) {
        pages_->setCurrentIndex(int(View::empty));
        return;
    }
    if (error_) {
        errorText_->setText(*error_);
        pages_->setCurrentIndex(int(View::error));
        return;
    }
    if (!picked_ || preparing_ || drafts_.size() < picked_->size()) {
        pages_->setCurrentIndex(int(View::progress));
        return;
    }
    // The sheet is built once, with a copy of the drafts. Later calls reuse it, so drafts the user
    // removed stay removed and the open view survives a lock, during which only the page is
    // switched.
    if (!sheet_) {
        ChatMediaPreviewSheet::Setup sheet;
        sheet.drafts = drafts_;
        sheet.selectionLabel = setup_.selectionLabel;
        sheet.offerOriginal = !setup_.imageOnly;
        sheet.services = setup_.previews;
        const QPointer<SystemChatGalleryPicker> self(this);
        // Sending needs an available session, while closing below works without one. Both hold the
        // picker weakly, since the sheet's callbacks may run when it is gone.
        sheet.onSelected = [self](QList<ChatMediaDraft> chosen) {
            if (self && self->available()) self->finish(std::move(chosen));
        };
        sheet.onClose = [self] {
            if (self) self->cancel();
        };
        sheet_ = new ChatMediaPreviewSheet(state_, std::move(sheet), previewPanel_);
        previewPanel_->layout()->addWidget(sheet_);
    }
    // The height is worked out anew at each preview refresh. A page 800 px high gives a panel of
    // 704, one of 1000 gives 820; the floor of 1 covers a page that has no height yet.
    previewPanel_->setFixedHeight(std::min(chatMediaPreviewSheetHeight(std::max(1, height())), std::max(1, height())));
    pages_->setCurrentIndex(int(View::preview));
}

QCoro::Task<void> SystemChatGalleryPicker::pick()
{
    const QPointer<SystemChatGalleryPicker> self(this);
    // The window is looked up here and not in the constructor, because the overlay is opened only
    // after the constructor has returned.
    QWidget* window = this->window();
    const bool imageOnly = setup_.imageOnly;
    const bool videoOnly = setup_.videoOnly;
    try {
        std::function<QCoro::Task<QList<PickedMediaFile>>()> picking = [picker = state_.devices().imagePicker, window, imageOnly, videoOnly] {
            return pickOriginalChatMedia(picker, window, imageOnly, videoOnly);
        };
        auto guarded = media::withExternalMediaAccess<QList<PickedMediaFile>>(state_, std::move(picking));
        QList<PickedMediaFile> files = co_await std::move(guarded);
        // The widget pointer must be tested before closed_, which is a member and gone with the
        // widget.
        if (!self || closed_) co_return;
        // An empty list means nothing was chosen and closes the page. A stored picked_ therefore
        // holds at least one file.
        if (files.isEmpty()) {
            finish(std::nullopt);
            co_return;
        }
        picked_ = std::move(files);
    } catch (...) {
        if (!self || closed_) co_return;
        // The error is only stored here; the refresh after the block shows it, and prepare() then
        // returns at once because error_ is set.
        error_ = state_.t().error(std::current_exception());
    }
    refresh();
    auto preparing = prepare();
    co_await std::move(preparing);
}

QCoro::Task<void> SystemChatGalleryPicker::prepare()
{
    if (!available() || preparing_ || !picked_ || error_) co_return;
    const QPointer<SystemChatGalleryPicker> self(this);
    // Marks the single running loop. Two at once would both read the file at the current draft
    // count and append it twice.
    preparing_ = true;
    refresh();
    while (self && !closed_) {
        // Checked before each file, so a lock ends the loop between files. A draft that was under
        // way when the app locked is still kept if the session is the same.
        if (!sameSession() || !state_.lock().foreground || state_.locked()) break;
        if (drafts_.size() >= picked_->size()) break;
        // The number of finished drafts is the index of the next file, which keeps drafts and
        // files in the same order and lets a later run resume without a counter of its own.
        const PickedMediaFile next = (*picked_)[drafts_.size()];
        const MessageKind kind = setup_.videoOnly ? MessageKind::video : chatPickedMediaKind(next);
        const std::optional<QString> owner = owner_;
        const std::uint64_t generation = dataGeneration_;
        try {
            auto preparing = ChatMediaDraft::prepare(next, kind, setup_.durations);
            ChatMediaDraft draft = co_await std::move(preparing);
            // The widget, the page or the session may have ended during the wait; a draft made for
            // an earlier session is dropped instead of stored.
            if (!self || closed_ || !sameSession() || owner != owner_ || !state_.sessionGeneration().is(generation)) break;
            drafts_.push_back(std::move(draft));
        } catch (...) {
            if (!self || closed_) break;
            // One failed file ends the whole preparation: with error_ set, later runs return at
            // once and the drafts already made are not offered.
            error_ = state_.t().error(std::current_exception());
            break;
        }
    }
    if (!self) co_return;
    // Must be cleared before refresh(), which would otherwise stay on the progress page although
    // all drafts are ready.
    preparing_ = false;
    refresh();
}

void SystemChatGalleryPicker::cancel()
{
    finish(std::nullopt);
}

// Every way out ends here, with drafts or with none. The flag is set before the callback, so a
// second call, even one made from within it, does nothing and the result is delivered once.
void SystemChatGalleryPicker::finish(std::optional<QList<ChatMediaDraft>> result)
{
    if (closed_) return;
    closed_ = true;
    if (setup_.close) setup_.close(std::move(result));
}

namespace {

class PickerOverlay final : public VeradOverlay {
public:
    PickerOverlay(AppState& state, SystemChatGalleryPicker::Setup setup) : VeradOverlay(Options{true, false, false})
    {
        setObjectName(QStringLiteral("system-chat-gallery-overlay"));
        const QPointer<PickerOverlay> self(this);
        // Replaces any close callback the caller put in the setup. The overlay is held weakly, and
        // a missing result becomes a dismissal without a value.
        setup.close = [self](std::optional<QList<ChatMediaDraft>> result) {
            if (!self) return;
            if (result)
                self->dismiss(QVariant::fromValue(*result));
            else
                self->dismiss();
        };
        page_ = new SystemChatGalleryPicker(state, std::move(setup), this);
    }
    // The page covers the whole overlay and places its cancel area and panel itself.
    void layoutPanel() override { page_->setGeometry(rect()); }

private:
    SystemChatGalleryPicker* page_;
};

} // namespace

QCoro::Task<std::optional<QList<ChatMediaDraft>>> showSystemChatGalleryPicker(QWidget* context, AppState& state,
                                                                             SystemChatGalleryPicker::Setup setup)
{
    auto* overlay = new PickerOverlay(state, std::move(setup));
    auto opened = VeradOverlayHost::of(context)->open(overlay);
    const VeradOverlay::Result result = co_await std::move(opened);
    // A dismissal without a value, or with one of another type, counts as cancelled.
    if (!result || !result->canConvert<QList<ChatMediaDraft>>()) co_return std::nullopt;
    co_return result->value<QList<ChatMediaDraft>>();
}

SystemGalleryPickerPort::SystemGalleryPickerPort(AppState& state, VideoDurationSource durations,
                                                 ChatMediaPreviewServices previews)
    : state_(&state), durations_(std::move(durations)), previews_(std::move(previews))
{
}

QCoro::Task<QList<ChatMediaDraft>> SystemGalleryPickerPort::pick(QWidget* from, ChatGalleryRequest request)
{
    if (!state_) co_return QList<ChatMediaDraft>();
    SystemChatGalleryPicker::Setup setup;
    setup.imageOnly = request.imageOnly;
    setup.videoOnly = request.videoOnly;
    // An empty label is left unset, so the preview sheet can tell that the request brought none.
    if (!request.selectionLabel.isEmpty()) setup.selectionLabel = request.selectionLabel;
    setup.durations = durations_;
    setup.previews = previews_;
    auto picking = showSystemChatGalleryPicker(from, *state_, std::move(setup));
    const std::optional<QList<ChatMediaDraft>> chosen = co_await std::move(picking);
    // A cancelled pick becomes an empty list, so callers need to test only for emptiness.
    co_return chosen.value_or(QList<ChatMediaDraft>());
}

} // namespace kavo
