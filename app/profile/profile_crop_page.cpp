// The page lays itself out by hand: a bar, the frame centred in the space above the controls, and the
// controls (ratio choice for a cover, the zoom row, the confirm button). It shows the picture decoded no
// larger than twice the content in device pixels; the full decode happens only at confirm, on a worker.
#include "profile/profile_crop_page.h"

#include "base/async.h"
#include "base/clock.h"
#include "base/resource_work.h"
#include "media/picture_steps.h"
#include "profile/profile_crop.h"
#include "profile/profile_media.h"
#include "verad/delayed_spinner.h"
#include "verad/verad_buttons.h"
#include "verad/verad_dialogs.h"
#include "verad/verad_focus_ring.h"
#include "verad/verad_navigator.h"
#include "verad/verad_painted_button.h"
#include "verad/verad_theme_scope.h"

#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QSlider>
#include <QVariantMap>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace kavo {
namespace {

// Lets the user frame a picture and hands back the path of the cropped file. The constructor
// starts readDimensions; once the size is known, relayout() sets up the framing and starts
// decodeDisplay for the picture on screen. Drags, wheel, keys, slider and buttons change framing_
// and then call syncControls(), which brings the controls in line with the zoom and the busy and
// failed states. confirm() locks the page and starts runCrop, which pops the page with the file or
// unlocks it for another try.
constexpr int kBarHeight = 56;
constexpr int kControlRow = 48;
constexpr int kConfirmHeight = 52;
constexpr int kGap = 8;
constexpr double kKeyPan = 24;
constexpr int kSliderSteps = 400; // the slider's 1..5 in steps of 0.01
const QRgb kWhite = 0xFFFFFFFF;

struct AspectChoice {
    const char* label;
    double ratio;
};
// The order matters: syncControls() pairs the ratio buttons with these entries by index.
const AspectChoice kAspects[] = {{"1:1", 1.0}, {"4:3", 4.0 / 3.0}, {"16:9", 16.0 / 9.0}};

} // namespace

QString profileCropKindText(ProfileCropKind kind)
{
    return kind == ProfileCropKind::avatar ? QStringLiteral("ProfileCropKind.avatar") : QStringLiteral("ProfileCropKind.cover");
}

// Stores the kind as a word, not as the enum's number. The keys have to match those read in
// fromVariant.
QVariant ProfileCropRequest::toVariant() const
{
    return QVariantMap{{QStringLiteral("file"), file},
                       {QStringLiteral("kind"), kind == ProfileCropKind::cover ? QStringLiteral("cover") : QStringLiteral("avatar")},
                       {QStringLiteral("title"), title},
                       {QStringLiteral("confirmLabel"), confirmLabel},
                       {QStringLiteral("failureText"), failureText}};
}

ProfileCropRequest ProfileCropRequest::fromVariant(const QVariant& value)
{
    const QVariantMap map = value.toMap();
    ProfileCropRequest request;
    request.file = map.value(QStringLiteral("file")).toString();
    // Any word other than "cover", and a missing one, is read as an avatar.
    request.kind = map.value(QStringLiteral("kind")).toString() == QStringLiteral("cover") ? ProfileCropKind::cover
                                                                                           : ProfileCropKind::avatar;
    request.title = map.value(QStringLiteral("title")).toString();
    request.confirmLabel = map.value(QStringLiteral("confirmLabel")).toString();
    request.failureText = map.value(QStringLiteral("failureText")).toString();
    return request;
}

// The frame: the picture at the framing's zoom and offset, clipped, under a white border; drags pan,
// the wheel and pinches zoom around the pointer, the arrow keys pan.
class ProfileCropPage::FrameView final : public QWidget {
public:
    explicit FrameView(ProfileCropPage* page) : QWidget(page), page_(page)
    {
        setObjectName(QStringLiteral("profile-crop-frame"));
        setFocusPolicy(Qt::StrongFocus);
        // Reads the page's request, so the page must have set it before it builds this view.
        setAccessibleName(page->request_.title);
        setCursor(Qt::OpenHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        const ProfileCropFraming& framing = page_->framing_;
        const QRectF box(QPointF(0, 0), framing.frame());
        painter.save();
        painter.setClipRect(box);
        if (!page_->display_.isNull()) {
            // The picture is stretched to the content's size whatever its own resolution, so a
            // sharper decode can replace it without moving anything.
            const QSizeF shown = framing.content() * framing.zoom();
            painter.drawImage(QRectF(framing.translation(), shown), page_->display_);
        }
        // Lifts the clip again before the border and the focus ring are drawn.
        painter.restore();
        painter.setPen(QPen(QColor::fromRgba(kWhite), 2));
        painter.setBrush(Qt::NoBrush);
        // The pen is 2 wide, and the inset of 1 keeps all of it inside the widget.
        painter.drawRect(box.adjusted(1, 1, -1, -1));
        if (veradShowsFocusRing(this)) {
            QPainterPath ring;
            ring.addRect(box.adjusted(3, 3, -3, -3));
            veradPaintFocusRing(painter, ring, VeradThemeScope::tokensOf(this));
        }
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton || page_->busy_) return;
        dragFrom_ = event->position();
        dragging_ = true;
        setCursor(Qt::ClosedHandCursor);
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!dragging_) return;
        // Pans by the distance since the last event, not since the press. Movement past an edge is
        // therefore dropped, and the picture follows again as soon as the pointer turns back.
        page_->framing_.panBy(event->position() - dragFrom_);
        dragFrom_ = event->position();
        page_->syncControls();
    }
    void mouseReleaseEvent(QMouseEvent*) override
    {
        dragging_ = false;
        setCursor(Qt::OpenHandCursor);
    }
    void wheelEvent(QWheelEvent* event) override
    {
        if (page_->busy_) return;
        // Qt reports 120 for one notch of a common wheel; finer devices send less and get a
        // fraction of a step.
        const double steps = event->angleDelta().y() / 120.0;
        if (steps == 0) return;
        // Each notch multiplies by 1.1, so two give 1.21, and the same number back returns to the
        // old zoom unless a limit was hit in between.
        const double zoom = page_->framing_.zoom() * std::pow(1.1, steps);
        page_->framing_.zoomAround(zoom, event->position());
        page_->syncControls();
        event->accept();
    }
    bool event(QEvent* event) override
    {
        // QWidget has no handler of its own for native gestures, so they are picked out of the
        // general event function.
        if (event->type() == QEvent::NativeGesture) {
            auto* gesture = static_cast<QNativeGestureEvent*>(event);
            if (gesture->gestureType() == Qt::ZoomNativeGesture && !page_->busy_) {
                // The gesture's value is the change since the last event: 0.1 enlarges by a tenth.
                page_->framing_.zoomAround(page_->framing_.zoom() * (1 + gesture->value()), gesture->position());
                page_->syncControls();
                return true;
            }
        }
        return QWidget::event(event);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        QPointF delta;
        switch (event->key()) {
        case Qt::Key_Left: delta = {kKeyPan, 0}; break;
        case Qt::Key_Right: delta = {-kKeyPan, 0}; break;
        case Qt::Key_Up: delta = {0, kKeyPan}; break;
        case Qt::Key_Down: delta = {0, -kKeyPan}; break;
        // The base class ignores the key, which lets it travel up to the page, where plus, minus,
        // Enter and Escape are handled.
        default: QWidget::keyPressEvent(event); return;
        }
        // The arrow moves the view over the picture: left shows more of the picture's left.
        if (page_->busy_) return;
        page_->framing_.panBy(delta);
        page_->syncControls();
    }

private:
    ProfileCropPage* page_;
    QPointF dragFrom_;
    bool dragging_ = false;
};

// One segment of the ratio choice: a pill with its label, filled when chosen.
class ProfileCropPage::ChoiceButton final : public VeradPaintedButton {
public:
    ChoiceButton(const QString& label, QWidget* parent) : VeradPaintedButton(parent, 0.96)
    {
        setText(label);
        setAccessibleName(label);
        setSelectable(true);
        setObjectName(QStringLiteral("profile-crop-ratio-") + label);
        setFocusPolicy(Qt::StrongFocus);
    }
    [[nodiscard]] QSize sizeHint() const override { return {64, 36}; }

protected:
    void paintButton(QPainter& painter) override
    {
        const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
        const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
        QPainterPath pill;
        pill.addRoundedRect(box, box.height() / 2, box.height() / 2);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = isSelected() ? QColor::fromRgba(tokens.accent) : QColor(255, 255, 255, 28);
        // Halves whatever alpha the fill has, so the chosen pill stays distinguishable while the
        // buttons are disabled.
        if (!isEnabled()) fill.setAlphaF(fill.alphaF() * 0.5);
        painter.fillPath(pill, fill);
        painter.setPen(QColor::fromRgba(isSelected() ? tokens.onAccent : kWhite));
        QFont font = this->font();
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        painter.drawText(box, Qt::AlignCenter, text());
        paintFocusRing(painter, pill);
    }
};

// The zoom buttons: a minus or a plus in a quiet circle.
class ProfileCropPage::SignButton final : public VeradPaintedButton {
public:
    SignButton(bool plus, QWidget* parent) : VeradPaintedButton(parent), plus_(plus)
    {
        const QString label = plus ? QStringLiteral("Zoom in") : QStringLiteral("Zoom out");
        setToolTip(label);
        setAccessibleName(label);
        setObjectName(plus ? QStringLiteral("profile-crop-zoom-in") : QStringLiteral("profile-crop-zoom-out"));
        setFocusPolicy(Qt::StrongFocus);
    }
    [[nodiscard]] QSize sizeHint() const override { return {kControlRow, kControlRow}; }

protected:
    void paintButton(QPainter& painter) override
    {
        painter.setRenderHint(QPainter::Antialiasing);
        const QPointF centre = QRectF(rect()).center();
        QPainterPath circle;
        circle.addEllipse(centre, 20, 20);
        painter.fillPath(circle, QColor(255, 255, 255, isEnabled() ? 30 : 12));
        QColor ink = QColor::fromRgba(kWhite);
        if (!isEnabled()) ink.setAlphaF(0.35);
        painter.setPen(QPen(ink, 2.2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(centre - QPointF(7, 0), centre + QPointF(7, 0));
        if (plus_) painter.drawLine(centre - QPointF(0, 7), centre + QPointF(0, 7));
        paintFocusRing(painter, circle);
    }

private:
    bool plus_;
};

// The confirm button: the label on the accent, or a small turning ring while the crop runs.
class ProfileCropPage::ConfirmButton final : public VeradPaintedButton {
public:
    ConfirmButton(const QString& label, QWidget* parent) : VeradPaintedButton(parent, 0.985)
    {
        setText(label);
        setAccessibleName(label);
        setObjectName(QStringLiteral("profile-crop-confirm"));
        setFocusPolicy(Qt::StrongFocus);
    }
    // Separate from the enabled state, because a running crop disables the button too but has to
    // look different from a plainly disabled one.
    void setBusy(bool busy)
    {
        busy_ = busy;
        update();
    }
    [[nodiscard]] bool busy() const { return busy_; }
    [[nodiscard]] QSize sizeHint() const override { return {240, kConfirmHeight}; }

protected:
    void paintButton(QPainter& painter) override
    {
        const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
        QPainterPath shape;
        shape.addRoundedRect(box, 16, 16);
        QColor fill = QColor::fromRgba(tokens.accent);
        // While the crop runs the button is disabled but keeps its full colour behind the ring.
        if (!isEnabled() && !busy_) fill.setAlphaF(0.5);
        painter.fillPath(shape, fill);
        const QColor ink = QColor::fromRgba(tokens.onAccent);
        if (busy_) {
            painter.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap));
            // Qt counts arcs in sixteenths of a degree, counter-clockwise from three o'clock. This
            // one starts at the top and covers three quarters, leaving the upper right open.
            painter.drawArc(QRectF(box.center() - QPointF(9, 9), QSizeF(18, 18)), 90 * 16, 270 * 16);
        } else {
            painter.setPen(ink);
            QFont font = this->font();
            font.setWeight(QFont::DemiBold);
            painter.setFont(font);
            painter.drawText(box, Qt::AlignCenter, text());
        }
        paintFocusRing(painter, shape);
    }

private:
    bool busy_ = false;
};

ProfileCropPage::ProfileCropPage(ProfileCropRequest request, Clock& clock, StandardFolders folders, WorkerPools& workers,
                                 QWidget* parent)
    : QWidget(parent), request_(std::move(request)), clock_(clock), folders_(std::move(folders)), workers_(workers),
      aspect_(request_.kind == ProfileCropKind::cover ? 4.0 / 3.0 : 1.0)
{
    setObjectName(QStringLiteral("profile-crop-page"));
    setAccessibleName(request_.title);
    setFocusPolicy(Qt::StrongFocus);
    // The page is black whatever the theme, so everything on it takes the dark tokens.
    const VeradAppTheme& ambient = VeradThemeScope::of(parent);
    // Has to exist before the controls below, because the slider's style sheet takes its accent
    // colour from this scope.
    new VeradThemeScope(this, std::make_shared<const VeradAppTheme>(veradThemeData(VeradTokens::dark(ambient.tokens.accent), ambient.accents)));

    VeradRoundLook backLook;
    backLook.glyphColor = kWhite;
    backLook.pressHighlight = 0x33FFFFFF;
    back_ = new VeradRoundButton(VeradGlyph::back, tr("Back"), backLook, this);
    back_->setObjectName(QStringLiteral("profile-crop-back"));
    // Leaves only while this page is the current one, so a second click during the way out cannot
    // pop the page beneath it.
    connect(back_, &QAbstractButton::clicked, this, [this] {
        if (VeradNavigator* navigator = VeradNavigator::of(this); navigator && navigator->currentPage() == this)
            fireAndForget(navigator->maybePop(), "the crop page's back");
    });
    view_ = new FrameView(this);
    spinner_ = new DelayedSpinner(clock_, this);
    // An avatar is square and gets no ratio buttons; the empty list is what relayout() goes by to
    // leave out their row.
    if (request_.kind == ProfileCropKind::cover) {
        for (const AspectChoice& choice : kAspects) {
            auto* button = new ChoiceButton(QString::fromLatin1(choice.label), this);
            const double ratio = choice.ratio;
            connect(button, &QAbstractButton::clicked, this, [this, ratio] { setAspectRatio(ratio); });
            ratios_.push_back(button);
        }
    }
    zoomOut_ = new SignButton(false, this);
    // Stops at the lower limit instead of stepping past it: from 1.1 one step leads to 1.
    connect(zoomOut_, &QAbstractButton::clicked, this, [this] { setZoom(std::max(framing_.zoom() - ProfileCropFraming::kZoomStep, 1.0)); });
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setObjectName(QStringLiteral("profile-crop-zoom"));
    slider_->setAccessibleName(QStringLiteral("Zoom"));
    slider_->setRange(0, kSliderSteps);
    const QString accent = QColor::fromRgba(VeradThemeScope::tokensOf(this).accent).name();
    slider_->setStyleSheet(QStringLiteral("QSlider::groove:horizontal { height: 4px; border-radius: 2px; background: rgba(255,255,255,60); }"
                                          "QSlider::sub-page:horizontal { height: 4px; border-radius: 2px; background: %1; }"
                                          "QSlider::handle:horizontal { width: 18px; height: 18px; margin: -7px 0; border-radius: 9px; background: white; }"
                                          "QSlider::handle:horizontal:disabled { background: rgba(255,255,255,110); }"
                                          "QSlider::handle:horizontal:focus { border: 2px solid %1; }")
                               .arg(accent));
    connect(slider_, &QSlider::valueChanged, this, [this](int value) {
        // Maps 0..400 onto 1..5: position 100 is 1 + 100 / 400 * 4 = 2.
        const double zoom = 1 + double(value) / kSliderSteps * (ProfileCropFraming::kMaxZoom - 1);
        // Half a slider step. A position that only rounds the present zoom does not replace the
        // exact value set by a wheel or pinch.
        if (std::abs(zoom - framing_.zoom()) > 0.005) setZoom(zoom);
    });
    zoomIn_ = new SignButton(true, this);
    connect(zoomIn_, &QAbstractButton::clicked, this, [this] { setZoom(std::min(framing_.zoom() + ProfileCropFraming::kZoomStep, 5.0)); });
    confirm_ = new ConfirmButton(request_.confirmLabel, this);
    connect(confirm_, &QAbstractButton::clicked, this, [this] { confirm(); });

    // The order a keyboard walks: back, the frame, the ratios, zoom out, the slider, zoom in, confirm.
    QWidget* previous = back_;
    std::vector<QWidget*> order{view_};
    order.insert(order.end(), ratios_.begin(), ratios_.end());
    order.insert(order.end(), {zoomOut_, slider_, zoomIn_, confirm_});
    for (QWidget* next : order) {
        // Qt links two widgets per call, so the chain is built pair by pair, each widget following
        // the one before it.
        setTabOrder(previous, next);
        previous = next;
    }
    // Focus given to the page goes to the frame, where the arrow keys pan.
    setFocusProxy(view_);
    // Brings the controls into the waiting state first: hidden, with the spinner on, until the
    // size is known.
    syncControls();
    // Started last, because its outcome touches the widgets created above.
    fireAndForget(readDimensions(), "the crop page's picture size");
}

ProfileCropPage::~ProfileCropPage() = default;

QSize ProfileCropPage::sizeHint() const
{
    return {420, 720};
}

QRect ProfileCropPage::frameRect() const
{
    return view_->geometry();
}

QCoro::Task<void> ProfileCropPage::readDimensions()
{
    // The page may be closed while the size is being read, and this pointer shows whether members
    // may still be used afterwards.
    const QPointer<ProfileCropPage> self(this);
    std::optional<QSize> size;
    try {
        auto reading = profileImageDimensions(workers_, request_.file);
        size = co_await std::move(reading);
    } catch (const std::exception&) {
        // The opener's text stands for every failure: the codes are not for users.
    }
    if (!self) co_return;
    // An exception and an empty answer both arrive here as no size, so they end in the same
    // failure text.
    if (!size) {
        dimensionsFailed();
        co_return;
    }
    // Must be set before relayout(), which sets up the framing and starts the decode only for a
    // known size.
    dimensions_ = size;
    relayout();
    emit framingChanged();
}

void ProfileCropPage::dimensionsFailed()
{
    // Hides the spinner and the controls through syncControls() and makes paintEvent write the
    // failure text.
    failed_ = true;
    syncControls();
    update();
    emit framingChanged();
}

QCoro::Task<void> ProfileCropPage::decodeDisplay(int side)
{
    const QPointer<ProfileCropPage> self(this);
    // Noted before the wait, so that a relayout meanwhile does not request the same size again and
    // an older decode can tell it has been overtaken.
    displaySide_ = side;
    const QString file = request_.file;
    auto job = [file, side] { return media::readUprightPicture(file, side); };
    media::PictureRead read;
    try {
        auto task = runMediaWorker(workers_, std::move(job), {}, QStringLiteral("crop display"));
        read = co_await std::move(task);
    } catch (const std::exception&) {
        // Turns an exception into a refusal, so both kinds of failure are treated in one place
        // below.
        read.refusal = media::PictureRefusal::unreadable;
    }
    // If a larger side was requested during this decode, its result is dropped; the later decode
    // brings the picture.
    if (!self || displaySide_ != side) co_return;
    if (read.refusal) {
        // A failed decode matters only while nothing is shown. Otherwise the earlier, coarser
        // picture stays and the page remains usable.
        if (display_.isNull()) dimensionsFailed();
        co_return;
    }
    display_ = read.image;
    view_->update();
    emit framingChanged();
}

// Places everything for the present size and ratio. For an avatar at 420 x 720 the body is 664
// high, the controls take 124 and the frame is 388 square, so its top is 56 + (540 - 388) / 2 =
// 132.
void ProfileCropPage::relayout()
{
    const int width = this->width();
    const int height = this->height();
    back_->setGeometry(4, 4, kControlRow, kControlRow);
    bodyRect_ = QRect(0, kBarHeight, width, std::max(height - kBarHeight, 0));
    // The height of the rows below the frame: 124 for an avatar, 180 for a cover with its ratio
    // row. It has to match the steps by which y advances further down.
    const int controls = (ratios_.empty() ? 0 : kControlRow + kGap) + kControlRow + kGap + kConfirmHeight + 16;
    const QSizeF frame = ProfileCropFraming::frameFor(QSizeF(bodyRect_.size()), aspect_);
    const int above = std::max(bodyRect_.height() - controls, 0);
    const QRect frameRect(int(std::round((width - frame.width()) / 2)),
                          bodyRect_.top() + std::max(int(std::round((above - frame.height()) / 2)), 0),
                          int(std::round(frame.width())), int(std::round(frame.height())));
    view_->setGeometry(frameRect);
    spinner_->setGeometry(QRect(QPoint(0, 0), spinner_->sizeHint()).translated(bodyRect_.center() - QPoint(14, 14)));

    // The controls stand at the bottom, yet at least 12 below the frame. In a low window they run
    // out of view rather than over the picture. QRect::bottom() is the last row inside, hence the
    // + 1.
    int y = std::max(frameRect.bottom() + 1 + 12, bodyRect_.bottom() + 1 - controls);
    const int column = std::min(width - 32, 480);
    const int left = (width - column) / 2;
    if (!ratios_.empty()) {
        const int segment = 72;
        int x = (width - segment * int(ratios_.size())) / 2;
        for (ChoiceButton* button : ratios_) {
            // The pill is 36 high in a row of 48, so 6 on top centres it.
            button->setGeometry(x, y + 6, segment, 36);
            x += segment;
        }
        y += kControlRow + kGap;
    }
    zoomOut_->setGeometry(left, y, kControlRow, kControlRow);
    zoomIn_->setGeometry(left + column - kControlRow, y, kControlRow, kControlRow);
    // The slider fills the space between the two zoom buttons, with 8 free on each side.
    slider_->setGeometry(left + kControlRow + 8, y + 8, column - 2 * kControlRow - 16, kControlRow - 16);
    y += kControlRow + kGap;
    confirm_->setGeometry(left, y, column, kConfirmHeight);

    if (dimensions_) {
        // Uses the rounded rectangle, so the framing works with exactly the pixels the view has.
        // An unchanged size keeps zoom and offset; a new ratio or window size that alters the
        // frame recentres the picture.
        framing_.reset(QSizeF(*dimensions_), QSizeF(frameRect.size()));
        const QSizeF content = framing_.content();
        // Twice the content keeps the picture sharp up to about zoom 2, and 4096 bounds the
        // memory. A 4:3 picture in a 388 square is 517.3 wide, which asks for 1035 on a plain
        // screen and 2070 at a pixel ratio of 2.
        const int side = std::clamp(int(std::ceil(std::max(content.width(), content.height()) * 2 * devicePixelRatioF())), 1, 4096);
        // Only a larger side starts a decode; after shrinking the window the picture at hand is
        // more than sharp enough.
        if (side > displaySide_) fireAndForget(decodeDisplay(side), "the crop page's picture");
    }
    syncControls();
}

// Derives the visible, enabled and selected states of the controls from the members. Whatever
// changes the framing, busy_, failed_ or aspect_ has to lead here, or the controls show an old
// state.
void ProfileCropPage::syncControls()
{
    const bool ready = dimensions_.has_value() && !failed_;
    spinner_->setVisible(!dimensions_ && !failed_);
    view_->setVisible(ready);
    for (std::size_t i = 0; i < ratios_.size(); ++i) {
        ratios_[i]->setVisible(ready);
        ratios_[i]->setEnabled(!busy_);
        // The ratios are computed fractions such as 4 / 3, so they are compared with a tolerance.
        ratios_[i]->setSelected(std::abs(kAspects[i].ratio - aspect_) < 1e-9);
    }
    const double zoom = framing_.zoom();
    zoomOut_->setVisible(ready);
    zoomIn_->setVisible(ready);
    slider_->setVisible(ready);
    confirm_->setVisible(ready);
    // At a limit the button that would go further is disabled. The exact comparison works because
    // the framing clamps the zoom to exactly 1.
    zoomOut_->setEnabled(!busy_ && zoom > 1);
    zoomIn_->setEnabled(!busy_ && zoom < ProfileCropFraming::kMaxZoom);
    slider_->setEnabled(!busy_);
    {
        // Without the blocker, moving the slider to match the framing would come back through
        // valueChanged as if the user had dragged it.
        const QSignalBlocker quiet(slider_);
        slider_->setValue(int(std::round((zoom - 1) / (ProfileCropFraming::kMaxZoom - 1) * kSliderSteps)));
    }
    confirm_->setEnabled(!busy_);
    confirm_->setBusy(busy_);
    view_->update();
}

void ProfileCropPage::setAspectRatio(double aspect)
{
    // A ratio of 0 or less is refused, because the frame's height divides by it.
    if (busy_ || request_.kind != ProfileCropKind::cover || aspect <= 0) return;
    aspect_ = aspect;
    relayout();
}

void ProfileCropPage::setZoom(double zoom)
{
    // Before the first layout there is no frame whose centre the zoom could hold.
    if (busy_ || !framing_.laidOut()) return;
    framing_.setZoom(zoom);
    syncControls();
}

void ProfileCropPage::confirm()
{
    if (busy_ || !framing_.laidOut() || failed_) return;
    // Set before the coroutine starts, so a second click or Enter finds the page busy and starts
    // no second crop.
    busy_ = true;
    syncControls();
    fireAndForget(runCrop(), "the profile crop");
}

QCoro::Task<void> ProfileCropPage::runCrop()
{
    const QPointer<ProfileCropPage> self(this);
    const int side = request_.kind == ProfileCropKind::avatar ? kAvatarCropSide : kCoverCropSide;
    std::optional<QString> file;
    try {
        // The region is taken by value at the start, so nothing that happens to the framing later
        // changes this crop.
        auto cropping = cropProfileImage(workers_, request_.file, framing_.selectedRegion(), side, folders_);
        file = co_await std::move(cropping);
    } catch (const std::exception&) {
        // Leaves no file, which is how the code below recognises a failure.
        file.reset();
    }
    VeradNavigator* navigator = self ? VeradNavigator::of(self) : nullptr;
    // The result is handed over only if the page still exists and is on top. Popping otherwise
    // would close some other page.
    const bool shown = self && navigator && navigator->currentPage() == self;
    if (file) {
        if (shown) {
            // The page may be destroyed by this, so the coroutine ends without touching a member
            // again.
            navigator->pop(QVariant(*file));
            co_return;
        }
        // The page went meanwhile: nobody takes the file.
        QFile::remove(*file);
        co_return;
    }
    if (!self) co_return;
    // Unlocks the controls with the framing unchanged, so the user can confirm again.
    busy_ = false;
    syncControls();
    // The notice is left out when another page covers this one.
    if (shown) fireAndForget(showVeradSnackBar(this, request_.failureText, QString(), clock_), "the crop failure notice");
}

void ProfileCropPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont title = font();
    title.setPixelSize(18);
    title.setWeight(QFont::DemiBold);
    painter.setFont(title);
    painter.setPen(QColor::fromRgba(kWhite));
    // Starts behind the back button, which ends at 52, and keeps the same 60 free on the right; a
    // longer title is shortened with dots.
    painter.drawText(QRect(60, 0, width() - 120, kBarHeight), Qt::AlignVCenter | Qt::AlignLeft,
                     painter.fontMetrics().elidedText(request_.title, Qt::ElideRight, width() - 120));
    if (failed_) {
        QFont body = font();
        body.setPixelSize(15);
        painter.setFont(body);
        // Takes the place of the picture, whose view is hidden after a failure. bodyRect_ comes
        // from the last relayout().
        painter.drawText(bodyRect_.adjusted(24, 0, -24, 0), Qt::AlignCenter | Qt::TextWordWrap, request_.failureText);
    }
}

void ProfileCropPage::resizeEvent(QResizeEvent*)
{
    relayout();
}

// Gets the keys that the focused child did not take, so these shortcuts work from the frame as
// well.
void ProfileCropPage::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Plus:
    // The equals key counts as plus, since many keyboards have both on one key and plus needs
    // Shift.
    case Qt::Key_Equal: setZoom(std::min(framing_.zoom() + ProfileCropFraming::kZoomStep, 5.0)); return;
    case Qt::Key_Minus: setZoom(std::max(framing_.zoom() - ProfileCropFraming::kZoomStep, 1.0)); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: confirm(); return;
    case Qt::Key_Escape:
        // When this is not the current page, Escape goes on to the base class instead of popping
        // something else.
        if (VeradNavigator* navigator = VeradNavigator::of(this); navigator && navigator->currentPage() == this) {
            fireAndForget(navigator->maybePop(), "the crop page's back");
            return;
        }
        break;
    default: break;
    }
    QWidget::keyPressEvent(event);
}

QString profileCropRoute()
{
    return QStringLiteral("kavos-profile-crop");
}

QCoro::Task<std::optional<QString>> showProfileCrop(VeradNavigator& navigator, ProfileCropRequest request)
{
    // The request travels as a variant and is rebuilt by fromVariant. A successful crop answers
    // with the path that runCrop pops, and that file then belongs to the caller.
    auto pushing = navigator.push<QString>(profileCropRoute(), request.toVariant());
    co_return co_await std::move(pushing);
}

} // namespace kavo
