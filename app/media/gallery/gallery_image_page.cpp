/*
 * Takes one page from a missing file to a decoded picture and then to its read mark, or to an
 * error with a retry button. prepare() starts runPrepare(), which fills path_ and aspect_;
 * showPicture() turns visibility, error_ and path_ into the child widgets; the picture's first
 * frame sets decoded_ and leads on to markDecodedRead(). Both coroutines carry the generation_
 * they started under, so a result that arrives after a newer prepare() is dropped. preparing_ and
 * marking_ let one run of each go on at a time.
 */
#include "media/gallery/gallery_image_page.h"

#include "base/async.h"
#include "base/errors.h"
#include "base/timestamp.h"
#include "conversation/budgeted_chat_image.h"
#include "media/gallery/chat_gallery_services.h"
#include "media/gallery/chat_gallery_text.h"
#include "session/app_state.h"
#include "texts/local_text.h"
#include "verad/verad_animation.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_long_press.h"
#include "verad/verad_painted_button.h"
#include "verad/verad_type.h"

#include <QEasingCurve>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <exception>

namespace kavo {
namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr double kSpinnerSide = 32;
constexpr double kRetryGlyph = 20;

// The exception must not be null, so callers test it first. The first matching handler wins: a
// KavoError gives its own message, and something that is no std::exception gets the fixed text.
QString failureText(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const KavoError& error) {
        return QString::fromStdString(error.message());
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("Picture is unavailable");
    }
}

QFont retryFont()
{
    VeradTextStyle style;
    style.size = 15;
    style.weight = 600;
    return style.font();
}

// The white text button with a refresh glyph that a failed page shows on black.
class RetryButton final : public VeradPaintedButton {
public:
    RetryButton(const QString& text, QWidget* parent) : VeradPaintedButton(parent, 0.96)
    {
        setText(text);
        setAccessibleName(text);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }

    [[nodiscard]] QSize sizeHint() const override
    {
        const QFontMetricsF metrics(retryFont());
        // Left margin, glyph, gap, text, right margin: a text 90.4 wide gives 16 + 20 + 8 + 90.4 +
        // 16 = 150.4, rounded up to 151 so that the last letter is not cut. paintButton() repeats
        // these offsets, so change both together.
        return QSize(int(std::ceil(16 + kRetryGlyph + 8 + metrics.horizontalAdvance(text()) + 16)), 44);
    }

protected:
    void paintButton(QPainter& painter) override
    {
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area = QRectF(rect()).adjusted(1, 1, -1, -1);
        QPainterPath shape;
        shape.addRoundedRect(area, area.height() / 2, area.height() / 2);
        if (underMouse() || isDown()) painter.fillPath(shape, QColor(255, 255, 255, isDown() ? 56 : 32));
        painter.save();
        painter.translate(16, (height() - kRetryGlyph) / 2);
        paintVeradGlyph(painter, VeradGlyph::refresh, QSizeF(kRetryGlyph, kRetryGlyph), kWhite, devicePixelRatioF());
        painter.restore();
        painter.setFont(retryFont());
        painter.setPen(QColor::fromRgba(kWhite));
        painter.drawText(QRectF(16 + kRetryGlyph + 8, 0, width() - (16 + kRetryGlyph + 8), height()),
                         Qt::AlignVCenter | Qt::AlignLeft, text());
        paintFocusRing(painter, shape);
    }
};

} // namespace

// path_, aspect_ and readStarted_ are read from inputs_, since the parameter has been moved from
// by then; this relies on inputs_ being declared before them. callbacks_.visible is already called
// before the constructor returns, through showPicture() and prepare().
GalleryImagePage::GalleryImagePage(AppState& state, std::shared_ptr<const ChatGalleryServices> services,
                                   GalleryPageInputs inputs, GalleryPageCallbacks callbacks, QWidget* parent)
    : QWidget(parent), state_(state), services_(std::move(services)), inputs_(std::move(inputs)),
      callbacks_(std::move(callbacks)), path_(inputs_.path), aspect_(inputs_.aspect),
      readStarted_(inputs_.readStarted)
{
    setObjectName(QStringLiteral("gallery-page-") + inputs_.message.id);
    // Qt does not clear the background of such a widget, so paintEvent() has to fill the whole
    // rectangle each time.
    setAttribute(Qt::WA_OpaquePaintEvent);
    retry_ = new RetryButton(state_.t().call(QStringLiteral("tapToRetryMedia")), this);
    retry_->setObjectName(QStringLiteral("gallery-retry"));
    retry_->hide();
    connect(retry_, &QAbstractButton::clicked, this, [this] { retry(); });
    spin_ = new VeradAnimation(this, 0);
    // One run is a single turn of the arc; the next starts from 0 only while there is neither a
    // file nor an error.
    spin_->setOnFinished([this] {
        if (!path_ && !error_ && isVisible()) {
            spin_->jumpTo(0);
            spin_->animateTo(1, std::chrono::milliseconds(1200), QEasingCurve(QEasingCurve::Linear));
        }
    });
    // The long press (and a right click) opens the save menu of the current page.
    new VeradLongPress(this, state_.clock(), [this] { openSaveMenu(); });
    showPicture();
    prepare();
}

GalleryImagePage::~GalleryImagePage()
{
    // Running preparations and markings drop their results.
    ++generation_;
}

QWidget* GalleryImagePage::retryButton() const
{
    return retry_;
}

bool GalleryImagePage::visibleNow() const
{
    // Without a visible callback the page counts as not visible and stays black.
    return callbacks_.visible && callbacks_.visible(inputs_.message);
}

void GalleryImagePage::setCurrent(bool current, bool scrolling)
{
    // Compared before inputs_ is overwritten. A change of scrolling alone only switches the
    // picture's activity; a change of current also runs prepare(), which is how a neighbour
    // decoded earlier gets its read mark on coming to the front.
    const bool changed = current != inputs_.current;
    inputs_.current = current;
    inputs_.scrolling = scrolling;
    if (image_) image_->setActive(current || scrolling);
    if (changed) prepare();
}

void GalleryImagePage::routeBecameCurrent()
{
    prepare();
}

void GalleryImagePage::refresh()
{
    showPicture();
}

void GalleryImagePage::prepare()
{
    if (preparing_ || !visibleNow()) return;
    // While energy is conserved a neighbour is not prepared ahead; setCurrent() calls here again
    // once it becomes the current page.
    if (!inputs_.current && state_.resources().conserveEnergy) return;
    // Raised only when no preparation runs, so it never outdates one in progress, but it does
    // outdate a running mark, which runMark() then makes up for.
    ++generation_;
    preparing_ = true;
    fireAndForget(runPrepare(QPointer<GalleryImagePage>(this), generation_), "a gallery page's preparation");
}

QCoro::Task<void> GalleryImagePage::runPrepare(QPointer<GalleryImagePage> page, std::uint64_t generation)
{
    // Has to be asked again after each co_await, because the page can be deleted, or its message
    // leave the gallery, while the coroutine is suspended. It is also handed to pictureAspect.
    const auto current = [page, generation] {
        return page && page->generation_ == generation && page->visibleNow();
    };
    std::exception_ptr failure;
    try {
        // With a path already known nothing is awaited, and the run goes straight to
        // markDecodedRead().
        if (!page->path_) {
            // Copies, so that the message and the services outlive the page if it is deleted
            // during a wait.
            const ChatMessage message = page->inputs_.message;
            const std::shared_ptr<const ChatGalleryServices> services = page->services_;
            QString path;
            if (message.mediaPreviewPath && !message.mediaPreviewPath->isEmpty()
                && QFileInfo::exists(*message.mediaPreviewPath)) {
                path = *message.mediaPreviewPath;
            } else {
                if (!services->ensureMediaAvailable) throw StateError("Media is unavailable");
                path = co_await services->ensureMediaAvailable(message);
            }
            if (!current()) {
                // preparing_ must be cleared on this early way out too, or prepare() would refuse
                // every later call.
                if (page && page->generation_ == generation) page->preparing_ = false;
                co_return;
            }
            std::optional<double> ratio;
            if (services->pictureAspect) ratio = co_await services->pictureAspect(message.id, path, current);
            if (!current()) {
                if (page && page->generation_ == generation) page->preparing_ = false;
                co_return;
            }
            // The path and ratio are set before showPicture(), which builds the picture view from
            // them. An unknown ratio becomes 1, a square.
            page->path_ = path;
            page->aspect_ = ratio.value_or(1);
            page->error_.reset();
            page->showPicture();
            if (page->callbacks_.prepared) page->callbacks_.prepared(message.id, path, page->aspect_);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!page) co_return;
    if (failure) {
        // A failure that arrives once the message is no longer visible is not shown; path_ stays
        // empty, so a later prepare() tries again.
        if (page->generation_ == generation && page->visibleNow()) page->fail(failureText(failure));
    } else if (page->generation_ == generation) {
        page->markDecodedRead();
    }
    if (page->generation_ == generation || !page->preparing_) page->preparing_ = false;
}

// Stricter than the test in runPrepare(): the page must also be the current one, with the
// gallery's route in front. The returned function looks at the state when it is called, so a swipe
// away during the wait turns it false.
std::function<bool()> GalleryImagePage::markTest(std::uint64_t generation) const
{
    const QPointer<const GalleryImagePage> page(this);
    return [page, generation] {
        return page && page->generation_ == generation && page->visibleNow() && page->inputs_.current
               && page->callbacks_.routeCurrent && page->callbacks_.routeCurrent();
    };
}

// Reached from two sides, the first frame and the end of a preparation, since either can come
// last. A neighbour decoded during a scroll fails markTest() at its first frame and passes when it
// becomes current and prepare() runs again.
void GalleryImagePage::markDecodedRead()
{
    if (!decoded_ || marking_ || readStarted_ || error_) return;
    if (!inputs_.message.media) return;
    if (!markTest(generation_)()) return;
    if (!services_->startMediaReadDeleteCountdown) return;
    marking_ = true;
    fireAndForget(runMark(QPointer<GalleryImagePage>(this), generation_), "a gallery picture's read mark");
}

QCoro::Task<void> GalleryImagePage::runMark(QPointer<GalleryImagePage> page, std::uint64_t generation)
{
    const std::function<bool()> test = page->markTest(generation);
    std::exception_ptr failure;
    try {
        const std::shared_ptr<const ChatGalleryServices> services = page->services_;
        co_await services->startMediaReadDeleteCountdown(page->inputs_.message, test);
        // The mark counts only if the page still passes the test after the wait; otherwise
        // readStarted_ stays false and the gallery is not told.
        if (test()) {
            page->readStarted_ = true;
            if (page->callbacks_.readStarted) page->callbacks_.readStarted(page->inputs_.message.id);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!page) co_return;
    if (failure && page->generation_ == generation && page->visibleNow()) page->fail(failureText(failure));
    page->marking_ = false;
    // A newer prepare() came while marking_ was set, so its own call to markDecodedRead() returned
    // at once. That call is repeated here under the new generation, which is why marking_ is
    // cleared first.
    if (page->generation_ != generation && page->inputs_.current && !page->error_) page->markDecodedRead();
}

void GalleryImagePage::fail(const QString& failure)
{
    error_ = failure;
    // Blocks the read mark until a new view delivers its first frame.
    decoded_ = false;
    showPicture();
}

void GalleryImagePage::retry()
{
    // A file that still exists is kept and only decoded anew; a vanished one is forgotten, so that
    // runPrepare() looks for it again.
    const bool gone = path_ && !QFileInfo::exists(*path_);
    error_.reset();
    decoded_ = false;
    ++retries_;
    if (gone) path_.reset();
    // A fresh picture view for the new attempt.
    delete image_;
    image_ = nullptr;
    showPicture();
    prepare();
}

void GalleryImagePage::showPicture()
{
    const bool visible = visibleNow();
    // error_ is kept while the message is not visible, so the retry button returns together with
    // the visibility.
    const bool failed = visible && error_.has_value();
    retry_->setVisible(failed);
    if (visible && !failed && path_) {
        if (image_ && image_->path() != *path_) {
            delete image_;
            image_ = nullptr;
        }
        if (!image_) {
            // The budget is fixed when the view is built: a later change of conserveEnergy affects
            // only views created after it. The saving budget is a third of the normal one.
            const double budget = state_.resources().conserveEnergy ? energySavingPixelBudget : pixelBudget;
            const QPointer<GalleryImagePage> self(this);
            const QString id = inputs_.message.id;
            BudgetedChatImageCallbacks callbacks;
            callbacks.zoomChanged = [self, id](bool zoomed) {
                if (self && self->callbacks_.zoomChanged) self->callbacks_.zoomChanged(id, zoomed);
            };
            callbacks.edgesChanged = [self, id](bool left, bool right) {
                if (self && self->callbacks_.edgesChanged) self->callbacks_.edgesChanged(id, left, right);
            };
            callbacks.firstFrame = [self] {
                if (!self) return;
                self->decoded_ = true;
                self->markDecodedRead();
            };
            callbacks.error = [self](const QString& failure) {
                if (self && self->visibleNow()) self->fail(failure);
            };
            image_ = new BudgetedChatImage(*path_, aspect_, inputs_.current || inputs_.scrolling, budget,
                                           std::move(callbacks), state_.workers(), this);
            image_->setObjectName(QStringLiteral("gallery-picture-") + id);
            // The gallery takes the keys and the touches; the picture keeps the mouse's zoom and pan.
            image_->setFocusPolicy(Qt::NoFocus);
            image_->setAttribute(Qt::WA_AcceptTouchEvents, false);
            image_->setAccessibleName(galleryText(state_.config().language(), QStringLiteral("picture")));
        }
        image_->setGeometry(rect());
        image_->show();
    } else if (image_) {
        // The view is deleted rather than hidden, so a message that left the gallery keeps no
        // picture on its page.
        if (!visible || failed) {
            delete image_;
            image_ = nullptr;
        }
    }
    const bool waiting = visible && !failed && !path_;
    if (waiting && !spin_->isRunning()) {
        spin_->jumpTo(0);
        spin_->animateTo(1, std::chrono::milliseconds(1200), QEasingCurve(QEasingCurve::Linear));
    } else if (!waiting) {
        spin_->stop();
    }
    arrange();
    update();
}

void GalleryImagePage::openSaveMenu()
{
    // A long press on a neighbour, partly in sight during a turn, opens nothing.
    if (!inputs_.current || !services_->showSaveMenu || !visibleNow()) return;
    services_->showSaveMenu(this, inputs_.message);
}

void GalleryImagePage::arrange()
{
    if (image_) image_->setGeometry(rect());
    const QSize button = retry_->sizeHint();
    retry_->setGeometry((width() - button.width()) / 2, (height() - button.height()) / 2, button.width(), button.height());
}

void GalleryImagePage::resizeEvent(QResizeEvent*)
{
    arrange();
}

void GalleryImagePage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    // An error is covered by the retry button and a known path by the picture view, both child
    // widgets.
    if (!visibleNow() || error_ || path_) return;
    // Without a file yet: a white arc turning in the middle.
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF ring((width() - kSpinnerSide) / 2, (height() - kSpinnerSide) / 2, kSpinnerSide, kSpinnerSide);
    painter.setPen(QPen(QColor::fromRgba(kWhite), 3, Qt::SolidLine, Qt::RoundCap));
    const double t = spin_->value();
    // Qt counts sixteenths of a degree, counter-clockwise from three o'clock. At t = 0 the arc
    // starts at 90, the top, and sweeps 270 degrees clockwise; at t = 0.25 it starts at 0, the
    // right. The inset of 1.5 keeps the pen of width 3 inside the ring.
    painter.drawArc(ring.adjusted(1.5, 1.5, -1.5, -1.5), int((90 - 360 * t) * 16), int(-270 * 16));
}

} // namespace kavo
