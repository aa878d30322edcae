// The minimised call window.
#include "calls/screens/minimized_call_window.h"
#include "verad/verad_focus_ring.h"

#include "base/async.h"
#include "calls/call_controller.h"
#include "calls/call_integration.h"
#include "calls/call_screen_awake.h"
#include "calls/screens/call_control.h"
#include "calls/screens/call_status_text.h"
#include "calls/screens/call_video_view.h"
#include "games/room_page/game_video_text.h"
#include "platform/call_media_stack.h"
#include "profile/user_avatar.h"
#include "session/app_state.h"
#include "texts/local_text.h"
#include "verad/kavo_feedback.h"
#include "verad/verad_motion.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace kavo {

namespace {

// Shared by the card, the remote view and the focus ring, so their corners stay in line.
constexpr double cardRadius = 18;
// Space in px that the card keeps from the sides, the top and the bottom of its area, on top of
// any safe margins.
constexpr double edgeGap = 8;
constexpr double topGap = 64;
constexpr double bottomGap = 96;

// The body's tap target: the card paints it; Enter and Space press it like a click.
class CallBody final : public QAbstractButton {
public:
    // The button is there for the keyboard, focus and accessibility. Mouse events pass through it
    // to the window, which alone can tell a tap from a drag and calls click() itself for a tap.
    explicit CallBody(QWidget* parent) : QAbstractButton(parent)
    {
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    // Paints nothing but the focus ring, as the card below is painted by the window. The ring lies
    // 2 px inside the card, hence the radius smaller by 2.
    void paintEvent(QPaintEvent*) override
    {
        if (!veradShowsFocusRing(this)) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0xFFFFFFFF), 2));
        painter.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), cardRadius - 2, cardRadius - 2);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        // Return and Enter are handled here; all other keys, Space among them, go to the base
        // class.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }
};

} // namespace

// std::clamp requires left <= right and top <= bottom, which minimizedCallBounds() ensures.
QPointF MinimizedCallBounds::clamp(QPointF point) const
{
    return {std::clamp(point.x(), left, right), std::clamp(point.y(), top, bottom)};
}

// Gives the range of the card's top left corner, not of the card, so its size is subtracted on the
// right and at the bottom. With no safe margins, a height of 800 and a card of 200, y runs from 64
// to 504. At a height of 300 the bottom would be 4, above the top, so it is raised to 64 and the
// card can only stand there.
MinimizedCallBounds minimizedCallBounds(QSizeF area, QMargins safe, double windowHeight)
{
    MinimizedCallBounds bounds;
    bounds.left = safe.left() + edgeGap;
    bounds.right = std::max(bounds.left, area.width() - safe.right() - edgeGap - MinimizedCallWindow::windowWidth);
    bounds.top = safe.top() + topGap;
    bounds.bottom = std::max(bounds.top, area.height() - safe.bottom() - bottomGap - windowHeight);
    return bounds;
}

// Takes up the position that the last drag left in the integration, so a new window appears where
// the previous one was put. Labels and glyphs are starting values that rebuild() replaces.
MinimizedCallWindow::MinimizedCallWindow(CallIntegration& calls, std::function<void()> expand, QWidget* parent)
    : QWidget(parent), calls_(&calls), expand_(std::move(expand)), offset_(calls.minimizedWindowPosition()), closeTimer_(calls.clock())
{
    setObjectName(QStringLiteral("minimized-call-window"));
    // Only the card takes the pointer; the rest of the area lets it through.
    setAttribute(Qt::WA_NoSystemBackground);
    move_.setDuration(int(moveDuration.count()));
    move_.setEasingCurve(QEasingCurve::OutCubic);
    connect(&move_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        // Stored first: while the animation runs, shownPosition() returns this value, and both the
        // children and the painting take their place from it.
        animated_ = value.toPointF();
        placeChildren();
        update();
    });
    body_ = new CallBody(this);
    body_->setObjectName(QStringLiteral("minimized-call-body"));
    // Mouse taps and keys both end up here, since mouseReleaseEvent() calls click() on the body.
    // The call is checked again at this moment because it may have ended since the last rebuild.
    connect(static_cast<QAbstractButton*>(body_), &QAbstractButton::clicked, this, [this] {
        if (!calls_ || !calls_->callActive()) return;
        KavoFeedback::tap(calls_->state().devices());
        if (expand_) expand_();
    });
    remote_ = new CallVideoView(this, cardRadius);
    local_ = new CallVideoView(this, 8);
    avatar_ = new UserAvatar(QString(), 56, kAvatarIconColor, {}, {}, this);
    const LocalText texts = calls.state().t();
    // The controller is looked up at the press, and the toggle runs only while the call is active.
    const auto act = [this](QCoro::Task<void> (CallMediaControls::*toggle)()) {
        return [this, toggle] {
            if (KavoCallController* c = controller(); c && c->isActive()) fireAndForget((c->mediaControls().*toggle)(), "a call control");
        };
    };
    mute_ = new CallControl(calls.state().devices(), VeradGlyph::mic, texts.call(QStringLiteral("muteCall")), act(&CallMediaControls::toggleMute), false, false, 30, this);
    speaker_ = new CallControl(calls.state().devices(), VeradGlyph::music, texts.call(QStringLiteral("speakerOn")), act(&CallMediaControls::toggleSpeaker), false, false, 30, this);
    camera_ = new CallControl(calls.state().devices(), VeradGlyph::camera, texts.call(QStringLiteral("cameraOff")), act(&CallMediaControls::toggleCamera), false, false, 30, this);
    end_ = new CallControl(calls.state().devices(), VeradGlyph::phone, texts.call(QStringLiteral("endCall")), [this] {
        if (KavoCallController* c = controller()) fireAndForget(c->endCall(), "the end of the call");
    }, false, true, 30, this);
    expandButton_ = new CallControl(calls.state().devices(), VeradGlyph::chevron, gameVideoText(calls.state(), QStringLiteral("expand")), [this] {
        if (expand_) expand_();
    }, false, false, 30, this);
    for (CallControl* control : {mute_, speaker_, camera_, end_, expandButton_}) control->setCompact(true);
    mute_->setObjectName(QStringLiteral("minimized-call-mute"));
    speaker_->setObjectName(QStringLiteral("minimized-call-speaker"));
    camera_->setObjectName(QStringLiteral("minimized-call-camera"));
    end_->setObjectName(QStringLiteral("minimized-call-end"));
    expandButton_->setObjectName(QStringLiteral("minimized-call-expand"));
    setTabOrder(body_, mute_);
    setTabOrder(mute_, speaker_);
    setTabOrder(speaker_, camera_);
    setTabOrder(camera_, end_);
    setTabOrder(end_, expandButton_);
    if (KavoCallController* c = controller()) {
        remote_->setRenderer(&c->mediaControls().remoteRenderer());
        local_->setRenderer(&c->mediaControls().localRenderer());
    }
    // Frames decide whether the avatar or the picture shows. The remote view is hidden and its
    // picture painted by this window, so each new frame also needs the repaint that rebuild() asks
    // for.
    connect(remote_, &CallVideoView::frameShown, this, [this] { rebuild(); });
    connect(local_, &CallVideoView::frameShown, this, [this] { rebuild(); });
    // Created before changed() runs below, because syncAwake() uses it without a null check.
    awake_ = std::make_unique<CallScreenAwake>(calls.screenAwakeChannel());
    connect(&calls, &CallIntegration::callChanged, this, &MinimizedCallWindow::changed);
    calls.state().whenChanged(StateSlice::lock, this, [this] { syncAwake(); });
    // The window covers its whole parent and only the card inside it moves. The size has to be set
    // before changed(), since bounds() is worked out from it.
    if (parent) setGeometry(parent->rect());
    // Also starts the close timer if the call had already ended when the window was made.
    changed();
}

// The counterpart of KavoCallScreen's destructor: an active call that no longer floats has gone
// back to the full screen, so the keep-awake is left alone. In every other case, a missing
// integration included, it is disposed.
MinimizedCallWindow::~MinimizedCallWindow()
{
    closeTimer_.stop();
    // A call still going on that no longer floats has the full screen's keep-awake.
    const bool handedOver = calls_ && calls_->callActive() && !calls_->callFloating();
    if (!handedOver) fireAndForget(awake_->dispose(), "the minimised call's keep-awake");
}

KavoCallController* MinimizedCallWindow::controller() const
{
    return calls_ ? calls_->existingCalls() : nullptr;
}

// The card's height depends on the kind of call, so bounds(), card() and the layout ask for it
// each time and follow a change between voice and video. Without a controller it is the voice
// height.
double MinimizedCallWindow::windowHeight() const
{
    const KavoCallController* c = controller();
    return (c && c->video() ? videoBodyHeight : voiceBodyHeight) + controlRowHeight;
}

// The area is the whole window without safe margins.
MinimizedCallBounds MinimizedCallWindow::bounds() const
{
    return minimizedCallBounds(size(), QMargins(), windowHeight());
}

// Until a position is stored or a drag begins, the card stands at the top right. The offset is
// clamped on every reading and not overwritten, so a position saved in a larger area still gives a
// card inside the present one.
QPointF MinimizedCallWindow::targetPosition() const
{
    const MinimizedCallBounds b = bounds();
    return b.clamp(offset_.value_or(QPointF(b.right, b.top)));
}

// The one source for where the card is now: painting, child layout and the hit test go through it,
// so they agree in the middle of an animation too.
QPointF MinimizedCallWindow::shownPosition() const
{
    return move_.state() == QAbstractAnimation::Running ? animated_ : targetPosition();
}

QRectF MinimizedCallWindow::card() const
{
    return QRectF(shownPosition(), QSizeF(windowWidth, windowHeight()));
}

QString MinimizedCallWindow::statusText() const
{
    const KavoCallController* c = controller();
    return c && calls_ ? minimizedCallStatusText(calls_->state().t(), *c) : QString();
}

void MinimizedCallWindow::dragStart()
{
    dragging_ = true;
    move_.stop();
    // Fixes the default corner as a real offset, so the first delta has something to add to.
    if (!offset_) offset_ = shownPosition();
}

// delta is the step since the previous mouse event, not since the press. Each step is clamped, so
// the card stops at the edge, and movement beyond it is not saved up.
void MinimizedCallWindow::dragUpdate(QPointF delta)
{
    offset_ = bounds().clamp(offset_.value_or(shownPosition()) + delta);
    placeChildren();
    update();
}

// Lets the card go to the nearer side and keeps its height. With left 8 and right 208 the middle
// is 108: a card at 100 goes to 8, one at exactly 108 goes to 208.
void MinimizedCallWindow::dragEnd()
{
    // Cleared before moveTo(), which does not animate while a drag is on.
    dragging_ = false;
    const MinimizedCallBounds b = bounds();
    const QPointF from = shownPosition();
    const double middle = (b.left + b.right) / 2;
    const QPointF snapped(from.x() < middle ? b.left : b.right, from.y());
    // The offset takes the final place at once, so targetPosition() is right as soon as the
    // animation stops or if it never runs.
    offset_ = snapped;
    // Kept in the integration because this window does not outlive the floating; the next one
    // reads it in its constructor.
    if (calls_) calls_->minimizedWindowPosition() = snapped;
    moveTo(snapped, true);
}

void MinimizedCallWindow::moveTo(QPointF target, bool animate)
{
    move_.stop();
    // Nothing has to be set on this path: the caller has stored the new offset already, and with
    // move_ stopped the layout reads it from there.
    if (!animate || dragging_ || VeradMotion::reduceMotion(this)) {
        placeChildren();
        update();
        return;
    }
    move_.setStartValue(animated_ == QPointF() ? target : animated_);
    move_.setEndValue(target);
    move_.start();
}

void MinimizedCallWindow::changed()
{
    syncAwake();
    const KavoCallController* c = controller();
    // The running timer is the guard: later changes during the wait do not start it again. The
    // delays equal those of the full screen, 700 ms after an end and 1800 ms after a failure.
    if (c && (c->phase() == KavoCallPhase::ended || c->phase() == KavoCallPhase::failed) && !closeTimer_.isActive()) {
        closeTimer_.start(c->phase() == KavoCallPhase::ended ? std::chrono::milliseconds(700) : std::chrono::milliseconds(1800),
                          [this] {
                              // The local copy means the steps below use no member, so they still
                              // hold if clearing the floating flag leads to this window's removal.
                              const QPointer<CallIntegration> calls = calls_;
                              if (!calls) return;
                              calls->setCallFloating(false);
                              if (KavoCallController* controller = calls->existingCalls()) controller->resetEndedCall();
                          });
    }
    rebuild();
}

// The same rule as on the full screen: a video call connecting or connected, in a visible window
// of a foreground app that is not locked. Without a controller the last request stays as it was.
void MinimizedCallWindow::syncAwake()
{
    const KavoCallController* c = controller();
    if (!calls_ || !c) return;
    const AppState& state = calls_->state();
    const bool visible = isVisible() && state.lock().foreground;
    const bool allowed = !state.lock().appLockEnabled || state.lock().unlocked;
    const bool needed = c->video() && (c->phase() == KavoCallPhase::connecting || c->phase() == KavoCallPhase::connected);
    fireAndForget(awake_->sync(visible, allowed, needed), "the minimised call's keep-awake");
}

// Brings the card in line with the call on every call change and shown frame. The visibility and
// size changes come before placeChildren(), which builds the row from the controls not hidden and
// centres the avatar by its width.
void MinimizedCallWindow::rebuild()
{
    const KavoCallController* c = controller();
    if (!calls_) return;
    const LocalText texts = calls_->state().t();
    const bool video = c && c->video();
    const bool active = c && c->isActive();
    const bool remote = video && remote_->hasFrame();
    // The remote video is painted under the status, so the view itself stays hidden.
    remote_->setVisible(false);
    avatar_->setVisible(!remote);
    // Voice cards are lower and have the status under the avatar: 44 px placed 14 px down end at
    // 58, just above the status line at 64.
    avatar_->setAvatarSize(video ? 56 : 44);
    const QString name = c && c->peer() && !c->peer()->displayName.isEmpty() ? c->peer()->displayName
                                                                           : texts.call(QStringLiteral("protected"));
    avatar_->setAvatar(name, c && c->peer() ? c->peer()->avatarPreset : 0,
                       c && c->peer() ? c->peer()->avatarImage : std::nullopt);
    local_->setVisible(video && c && c->mediaControls().cameraOn() && local_->hasFrame());
    body_->setAccessibleName(gameVideoText(calls_->state(), QStringLiteral("window")));
    // click() does nothing on a disabled button, so a tap on the card of an ended call does not
    // open the full screen.
    body_->setEnabled(active);
    const bool muted = c && c->mediaControls().muted();
    mute_->setState(muted ? VeradGlyph::block : VeradGlyph::mic, texts.call(muted ? QStringLiteral("unmuteCall") : QStringLiteral("muteCall")), muted, 30);
    const bool speaker = c && c->mediaControls().speakerOn();
    speaker_->setState(VeradGlyph::music, texts.call(speaker ? QStringLiteral("speakerOff") : QStringLiteral("speakerOn")), speaker, 30);
    const bool cameraOn = c && c->mediaControls().cameraOn();
    camera_->setState(cameraOn ? VeradGlyph::camera : VeradGlyph::eye, texts.call(cameraOn ? QStringLiteral("cameraOff") : QStringLiteral("cameraOn")),
                    !cameraOn, 30);
    // Speaker and camera take turns in one slot, so the row has four controls in either kind of
    // call.
    speaker_->setVisible(!video);
    camera_->setVisible(video);
    // Once the call is no longer active the card only shows its last status until the close timer
    // removes it.
    for (CallControl* control : {mute_, speaker_, camera_, end_, expandButton_}) control->setEnabled(active);
    placeChildren();
    update();
}

// Has to run whenever the card's place, height or row changes, as the mask, the child positions
// and the tap target are all derived from card().
void MinimizedCallWindow::placeChildren()
{
    const QRectF cardRect = card();
    // The rest of the area lets the pointer through to the screen below.
    setMask(QRegion(cardRect.toAlignedRect().adjusted(-2, -2, 2, 6)));
    const double bodyHeight = cardRect.height() - controlRowHeight;
    const QRect body = QRectF(cardRect.topLeft(), QSizeF(windowWidth, bodyHeight)).toRect();
    // The tap target spans the whole card, control row included; body above is only the part over
    // that row.
    body_->setGeometry(cardRect.toRect());
    remote_->setGeometry(body);
    local_->setGeometry(body.right() - 6 - 38, body.top() + 6, 38, 52);
    const KavoCallController* c = controller();
    const bool video = c && c->video();
    const int avatarSide = avatar_->width();
    const int avatarTop = video ? body.top() + (body.height() - avatarSide) / 2 : body.top() + 14;
    avatar_->move(body.left() + (body.width() - avatarSide) / 2, avatarTop);
    std::vector<CallControl*> row;
    // isHidden() and not isVisible(), so that the row is complete even before the window is shown.
    for (CallControl* control : {mute_, speaker_, camera_, end_, expandButton_})
        if (!control->isHidden()) row.push_back(control);
    if (row.empty()) return;
    const int each = row.front()->width();
    // Divides the card into equal slots and centres a control in each: with four, the centres lie
    // at 1/8, 3/8, 5/8 and 7/8 of the width.
    const double step = windowWidth / double(row.size());
    for (std::size_t i = 0; i < row.size(); ++i)
        row[i]->move(int(cardRect.left() + step * (double(i) + 0.5) - each / 2.0),
                     int(cardRect.bottom() - controlRowHeight / 2 - row[i]->height() / 2.0));
    // Keeps the body under its siblings, so its focus ring is not drawn over the controls.
    body_->lower();
}

void MinimizedCallWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF cardRect = card();
    QPainterPath shape;
    shape.addRoundedRect(cardRect, cardRadius, cardRadius);
    // A raised card: a soft shadow under a dark green surface, on any theme.
    painter.fillPath(shape.translated(0, 3), QColor(0, 0, 0, 60));
    QLinearGradient gradient(cardRect.topLeft(), cardRect.bottomLeft());
    gradient.setColorAt(0, QColor(0xFF0F5132));
    gradient.setColorAt(1, QColor(0xFF06251A));
    painter.fillPath(shape, gradient);
    const KavoCallController* c = controller();
    const bool video = c && c->video();
    const QRectF body(cardRect.topLeft(), QSizeF(windowWidth, cardRect.height() - controlRowHeight));
    if (video && c && remote_->hasFrame()) {
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The clip gives the picture the card's rounded corners; restore() lifts it before the
        // status is drawn.
        painter.setClipPath(shape);
        CallVideoView::paintCover(painter, body, c->mediaControls().remoteRenderer().frame());
        painter.restore();
    }
    QFont statusFont = font();
    statusFont.setPixelSize(12);
    // The duration keeps its width from second to second: the digits of a fixed-pitch face.
    statusFont.setStyleHint(QFont::Monospace);
    statusFont.setFixedPitch(true);
    painter.setFont(statusFont);
    const QString status = statusText();
    if (video) {
        // A band 32 px high that ends 4 px above the control row. The text is aligned to its
        // bottom, so a second line grows upwards.
        const QRectF line = body.adjusted(6, body.height() - 36, -6, -4);
        // A dark copy 1 px lower keeps the white text readable over a bright picture.
        painter.setPen(QColor(0, 0, 0, 140));
        painter.drawText(line.translated(0, 1), Qt::AlignHCenter | Qt::AlignBottom | Qt::TextWordWrap, status);
        painter.setPen(QColor(0xFFFFFFFF));
        painter.drawText(line, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextWordWrap, status);
    } else {
        const QFontMetrics metrics(statusFont);
        // Voice cards have a single line under the avatar, so a long status is shortened with an
        // ellipsis and does not wrap.
        const QRectF line(body.left() + 4, body.top() + 64, body.width() - 8, metrics.height());
        painter.setPen(QColor(0xFFFFFFFF));
        painter.drawText(line, Qt::AlignHCenter | Qt::AlignVCenter, metrics.elidedText(status, Qt::ElideRight, int(line.width())));
    }
}

void MinimizedCallWindow::resizeEvent(QResizeEvent*)
{
    // Enough for a new size, because the offset is clamped to the new bounds when the card's
    // position is read.
    placeChildren();
}

bool MinimizedCallWindow::event(QEvent* event)
{
    // The sync made in the constructor ran before the window was visible, so showing it has to be
    // reported here.
    if (event->type() == QEvent::Show) syncAwake();
    return QWidget::event(event);
}

void MinimizedCallWindow::mousePressEvent(QMouseEvent* event)
{
    // The mask reaches a few pixels past the card to include the shadow, so a press can land
    // outside it. Such a press is ignored, and pressed_ stays false for the move and release that
    // follow.
    if (!card().contains(event->position())) {
        event->ignore();
        return;
    }
    pressed_ = true;
    moved_ = false;
    pressPoint_ = event->position();
}

void MinimizedCallWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressed_) return;
    const QPointF delta = event->position() - pressPoint_;
    // Up to this distance a press still counts as a tap: a move of (2, 1) adds up to 3 and is
    // ignored, (2, 2) adds up to 4 and starts the drag. Once the drag is on, the smallest step
    // counts.
    if (!moved_ && delta.manhattanLength() < 4) return;
    if (!moved_) {
        moved_ = true;
        dragStart();
    }
    // Moves the reference point along, so the next delta is only the new step, as dragUpdate()
    // expects. The first delta holds the whole way from the press, so the card does not lag behind
    // the pointer.
    pressPoint_ = event->position();
    dragUpdate(delta);
}

void MinimizedCallWindow::mouseReleaseEvent(QMouseEvent*)
{
    if (!pressed_) return;
    pressed_ = false;
    // A drag ends with the snap to a side and must not open the call as well; only a press that
    // never became a drag is passed on as a click.
    if (moved_) {
        dragEnd();
        return;
    }
    static_cast<QAbstractButton*>(body_)->click();
}

} // namespace kavo
