// The full-screen call page.
#include "calls/screens/kavo_call_screen.h"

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
#include "verad/verad_glyph_icon.h"
#include "verad/verad_navigator.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>

namespace kavo {

namespace {

// Side of the square avatar in px; layoutControls() centres it on the page.
constexpr double avatarSize = 116;
// The local preview's fixed size in px; layoutControls() casts both values to int and does not
// scale them with the page.
constexpr double previewWidth = 104;
constexpr double previewHeight = 148;

} // namespace

// Builds every child once. The glyphs, labels and sizes given here are only starting values:
// rebuild() sets them again from the call's state, so a change of the controls' look belongs
// there.
KavoCallScreen::KavoCallScreen(CallIntegration& calls, QWidget* parent)
    : QWidget(parent), calls_(&calls), closeTimer_(calls.clock())
{
    setObjectName(QStringLiteral("kavo-call-screen"));
    setFocusPolicy(Qt::StrongFocus);
    remote_ = new CallVideoView(this);
    avatar_ = new UserAvatar(QString(), avatarSize, kAvatarIconColor, {}, {}, this);
    local_ = new CallVideoView(this, 14);
    local_->setObjectName(QStringLiteral("call-local-preview"));
    const LocalText texts = calls.state().t();
    minimize_ = new CallControl(calls.state().devices(), VeradGlyph::arrowDown, gameVideoText(calls.state(), QStringLiteral("shrink")),
                                [this] {
                                    if (VeradNavigator* navigator = VeradNavigator::of(this))
                                        fireAndForget(navigator->maybePop(), "the call screen's minimise");
                                },
                                false, false, 44, this);
    minimize_->setObjectName(QStringLiteral("call-minimize"));
    // Used only to attach the renderers below. The buttons do not keep this pointer; they ask
    // controller() again at each press.
    KavoCallController* initial = controller();
    // Turns a CallMediaControls coroutine into a button action. The controller is looked up when
    // the button is pressed, so a press with no controller does nothing.
    const auto act = [this](QCoro::Task<void> (CallMediaControls::*toggle)()) {
        return [this, toggle] {
            if (KavoCallController* c = controller()) fireAndForget((c->mediaControls().*toggle)(), "a call control");
        };
    };
    mute_ = new CallControl(calls.state().devices(), VeradGlyph::mic, texts.call(QStringLiteral("muteCall")), act(&CallMediaControls::toggleMute), false, false, 52, this);
    speaker_ = new CallControl(calls.state().devices(), VeradGlyph::music, texts.call(QStringLiteral("speakerOn")), act(&CallMediaControls::toggleSpeaker), false, false, 52, this);
    camera_ = new CallControl(calls.state().devices(), VeradGlyph::camera, texts.call(QStringLiteral("cameraOff")), act(&CallMediaControls::toggleCamera), false, false, 52, this);
    switchCamera_ = new CallControl(calls.state().devices(), VeradGlyph::refresh, texts.call(QStringLiteral("switchCamera")), act(&CallMediaControls::switchCamera), false, false, 52, this);
    torch_ = new CallControl(calls.state().devices(), VeradGlyph::flame, texts.call(QStringLiteral("flashOn")), act(&CallMediaControls::toggleTorch), false, false, 52, this);
    end_ = new CallControl(calls.state().devices(), VeradGlyph::phone, texts.call(QStringLiteral("endCall")), [this] { endCall(); }, false, true, 52, this);
    mute_->setObjectName(QStringLiteral("call-mute"));
    speaker_->setObjectName(QStringLiteral("call-speaker"));
    camera_->setObjectName(QStringLiteral("call-camera"));
    switchCamera_->setObjectName(QStringLiteral("call-switch-camera"));
    torch_->setObjectName(QStringLiteral("call-torch"));
    end_->setObjectName(QStringLiteral("call-end"));
    // The focus order repeats the row order in controls(), with the minimise button first; a
    // control added to the row belongs in both.
    setTabOrder(minimize_, mute_);
    setTabOrder(mute_, speaker_);
    setTabOrder(speaker_, camera_);
    setTabOrder(camera_, switchCamera_);
    setTabOrder(switchCamera_, torch_);
    setTabOrder(torch_, end_);
    if (initial) {
        remote_->setRenderer(&initial->mediaControls().remoteRenderer());
        local_->setRenderer(&initial->mediaControls().localRenderer());
    }
    // A frame can change what showsRemoteVideo() and showsLocalPreview() answer, so the avatar and
    // preview are switched here. The remote picture also depends on this: its view stays hidden,
    // and only the update() in rebuild() repaints the page with the new frame.
    connect(remote_, &CallVideoView::frameShown, this, [this] { rebuild(); });
    connect(local_, &CallVideoView::frameShown, this, [this] { rebuild(); });
    // Has to exist before callChanged() runs at the end of the constructor, because
    // syncScreenAwake() uses it without a null check.
    awake_ = std::make_unique<CallScreenAwake>(calls.screenAwakeChannel());
    connect(&calls, &CallIntegration::callChanged, this, &KavoCallScreen::callChanged);
    // The lock slice feeds two of the keep-awake inputs: whether the app is in the foreground and
    // whether the app lock is open.
    calls.state().whenChanged(StateSlice::lock, this, [this] { syncScreenAwake(); });
    // This listener is registered without the widget as its context, so the QPointer turns it into
    // a no-op once the page is destroyed.
    calls.state().addLifecycleListener([self = QPointer<KavoCallScreen>(this)](AppLifecycleState) {
        if (self) self->syncScreenAwake();
    });
    // Back (Esc, the minimise button, the mouse's back button) while the call goes on floats it.
    new VeradPopScope(this, [self = QPointer<KavoCallScreen>(this)]() -> QCoro::Task<bool> {
        // The call is marked as floating before the answer is given, so the flag is already set
        // when the page is destroyed and its destructor reads it.
        if (self) self->leaving();
        co_return true;
    });
    rebuild();
    // Covers a page opened on a call that has already ended or failed: no further signal may come,
    // so the close timer is started from here.
    callChanged();
}

// Decides who keeps the display awake next. MinimizedCallWindow's destructor makes the opposite
// test on callFloating(), so during an active call the flag names the one side that holds the
// keep-awake; change both together.
KavoCallScreen::~KavoCallScreen()
{
    // A call still going on and floating keeps the display awake through the minimised window.
    const bool handedOver = calls_ && calls_->callFloating() && calls_->callActive();
    // With the integration gone handedOver is false, so the keep-awake is disposed in that case
    // too.
    if (!handedOver) fireAndForget(awake_->dispose(), "the call screen's keep-awake");
}

// Null when the integration is gone or has no controller. It is asked afresh on each use and never
// stored, so callers have to check the result.
KavoCallController* KavoCallScreen::controller() const
{
    return calls_ ? calls_->existingCalls() : nullptr;
}

// Falls back to a localised text when there is no controller, no peer or an empty display name;
// the result is empty only once the integration is gone or if that text is.
QString KavoCallScreen::nameText() const
{
    const KavoCallController* c = controller();
    if (c && c->peer() && !c->peer()->displayName.isEmpty()) return c->peer()->displayName;
    return calls_ ? calls_->state().t().call(QStringLiteral("protected")) : QString();
}

QString KavoCallScreen::statusText() const
{
    const KavoCallController* c = controller();
    if (!c || !calls_) return {};
    QString text = callScreenStatusText(calls_->state().t(), *c);
    // The duration follows only in the connected phase, after two spaces; while connecting or
    // after the end the status stands alone.
    if (c->phase() == KavoCallPhase::connected) text += QStringLiteral("  ") + callDurationText(c->duration());
    return text;
}

// True only once a frame has arrived, so a video call shows the avatar until then. A true result
// also guarantees a controller, which paintEvent() relies on.
bool KavoCallScreen::showsRemoteVideo() const
{
    const KavoCallController* c = controller();
    return c && c->video() && remote_->hasFrame();
}

// The camera state is tested besides the frame, so switching the camera off hides the preview even
// if the view still has its last picture.
bool KavoCallScreen::showsLocalPreview() const
{
    const KavoCallController* c = controller();
    return c && c->video() && c->mediaControls().cameraOn() && local_->hasFrame();
}

std::vector<CallControl*> KavoCallScreen::controls() const
{
    std::vector<CallControl*> shown;
    // isHidden() is true only for controls that were hidden themselves. isVisible() would be false
    // for all of them while the page is not shown yet, and the layout made in the constructor
    // would find an empty row.
    for (CallControl* control : {mute_, speaker_, camera_, switchCamera_, torch_, end_})
        if (!control->isHidden()) shown.push_back(control);
    return shown;
}

// Runs on each change of the call. The display and the page are brought up to date first, so the
// final status is on screen while the close timer runs.
void KavoCallScreen::callChanged()
{
    syncScreenAwake();
    rebuild();
    const KavoCallController* c = controller();
    // closing_ lets the timer start once; further changes during the wait would otherwise push the
    // closing back.
    if (closing_ || !c) return;
    const KavoCallPhase phase = c->phase();
    if (phase != KavoCallPhase::ended && phase != KavoCallPhase::failed) return;
    closing_ = true;
    // An ended call leaves after 700 ms, a failed one after 1800 ms, which gives more time to read
    // the failure.
    closeTimer_.start(phase == KavoCallPhase::ended ? closeAfterEnd : closeAfterFailure, [this] { close(); });
}

// Runs from closeTimer_. The ended call is reset whether or not the page had to be popped.
void KavoCallScreen::close()
{
    // pop() is not told which page to remove, so it is called only while this one is on screen.
    if (isVisible()) {
        if (VeradNavigator* navigator = VeradNavigator::of(this)) navigator->pop();
    }
    if (KavoCallController* c = controller()) c->resetEndedCall();
}

// An active call is the condition, so going back during the closing delay of an ended call does
// not leave a floating window behind.
void KavoCallScreen::leaving()
{
    if (calls_ && calls_->callActive()) calls_->setCallFloating(true);
}

void KavoCallScreen::endCall()
{
    // Set before the sync, so the display is released at the press and not only when the phase
    // changes. Nothing in this class sets it back.
    ending_ = true;
    syncScreenAwake();
    if (KavoCallController* c = controller()) fireAndForget(c->endCall(), "the end of the call");
}

// Works out the three keep-awake inputs from the present state, so it may be called at any time
// and as often as needed. Without an integration or a controller it returns early and the last
// request stays as it was.
void KavoCallScreen::syncScreenAwake()
{
    const KavoCallController* c = controller();
    if (!calls_ || !c) return;
    const AppState& state = calls_->state();
    const bool visible = isVisible() && state.lock().foreground;
    // With the app lock off this is true whatever unlocked says; with it on, only an unlocked app
    // may hold the display.
    const bool allowed = !state.lock().appLockEnabled || state.lock().unlocked;
    // Voice calls never ask for the display, nor do video calls that are still ringing, have ended
    // or are being ended by the user.
    const bool needed = !ending_ && c->video() &&
                        (c->phase() == KavoCallPhase::connecting || c->phase() == KavoCallPhase::connected);
    fireAndForget(awake_->sync(visible, allowed, needed), "the call screen's keep-awake");
}

// Brings all children in line with the call and may be repeated freely: it runs for each shown
// frame, call change and resize. With no controller the toggles show their off state, the video
// controls are hidden and the avatar takes the fallback name.
void KavoCallScreen::rebuild()
{
    const KavoCallController* c = controller();
    if (!calls_) return;
    const LocalText texts = calls_->state().t();
    const bool video = c && c->video();
    const bool remote = showsRemoteVideo();
    // The remote video is painted under the name and the status, so the view itself stays hidden.
    remote_->setVisible(false);
    // The avatar and the remote picture exclude each other; both follow showsRemoteVideo(), here
    // and in paintEvent().
    avatar_->setVisible(!remote);
    if (c && c->peer())
        avatar_->setAvatar(nameText(), c->peer()->avatarPreset, c->peer()->avatarImage);
    else
        avatar_->setAvatar(nameText(), 0, std::nullopt);
    local_->setVisible(showsLocalPreview());
    // paintEvent() reads this button's visibility to choose the side margin of the name.
    minimize_->setVisible(c && c->isActive());
    // The comparison is strict: a 360 px wide video page gets 44 px controls, a 375 px one gets
    // 52. At 360 px six controls of 52 would take 312 of the 320 px available, leaving gaps of 1
    // px; at 44 they take 264 and the gaps are 11.
    const double size = video && width() < narrowWidth ? 44 : 52;
    const bool muted = c && c->mediaControls().muted();
    mute_->setState(muted ? VeradGlyph::block : VeradGlyph::mic, texts.call(muted ? QStringLiteral("unmuteCall") : QStringLiteral("muteCall")),
                  muted, size);
    const bool speaker = c && c->mediaControls().speakerOn();
    speaker_->setState(VeradGlyph::music, texts.call(speaker ? QStringLiteral("speakerOff") : QStringLiteral("speakerOn")), speaker, size);
    const bool cameraOn = c && c->mediaControls().cameraOn();
    // The state flag is inverted here: like mute it is true while the camera is off, whereas
    // speaker and torch pass true while they are on.
    camera_->setState(cameraOn ? VeradGlyph::camera : VeradGlyph::eye,
                    texts.call(cameraOn ? QStringLiteral("cameraOff") : QStringLiteral("cameraOn")), !cameraOn, size);
    switchCamera_->setState(VeradGlyph::refresh, texts.call(QStringLiteral("switchCamera")), false, size);
    const bool torchOn = c && c->mediaControls().torchOn();
    torch_->setState(VeradGlyph::flame, texts.call(torchOn ? QStringLiteral("flashOff") : QStringLiteral("flashOn")), torchOn, size);
    end_->setState(VeradGlyph::phone, texts.call(QStringLiteral("endCall")), false, size);
    camera_->setVisible(video);
    switchCamera_->setVisible(video);
    // The torch needs a running camera as well as a device that offers it, so it leaves the row
    // when the camera is switched off.
    torch_->setVisible(video && c && c->mediaControls().torchAvailable() && cameraOn);
    // Name and status are painted, not child labels, so assistive tools learn of them only through
    // these two properties.
    setAccessibleName(nameText());
    setAccessibleDescription(statusText());
    // Has to follow the visibility and size changes above, since the row is built from the
    // controls not hidden and from their widths.
    layoutControls();
    update();
}

void KavoCallScreen::layoutControls()
{
    remote_->setGeometry(rect());
    avatar_->move((width() - avatar_->width()) / 2, (height() - avatar_->height()) / 2);
    // The preview keeps 16 px to the right edge: on a 400 px page it starts at 400 - 16 - 104 =
    // 280.
    local_->setGeometry(width() - 16 - int(previewWidth), 98, int(previewWidth), int(previewHeight));
    minimize_->move(4, 4);
    const std::vector<CallControl*> row = controls();
    // row.front() and the division by size() - 1 below need at least one control.
    if (row.empty()) return;
    // Spaced evenly between 20 px margins, 24 px above the bottom.
    const int available = width() - 40;
    // One width serves for the whole row, because rebuild() gives every control in it the same
    // size.
    const int each = row.front()->width();
    // Voice call on a 360 px page with three controls 52 px wide: 320 - 156 = 164, so each gap is
    // 82 and the controls start at 20, 154 and 288, the last ending at 340. A single control gets
    // no gap, and a page too narrow for the row gets 0 instead of a negative one.
    const int gap = row.size() > 1 ? std::max(0, (available - each * int(row.size())) / int(row.size() - 1)) : 0;
    const int total = each * int(row.size()) + gap * int(row.size() - 1);
    // Shares out the pixels lost to the integer division, or centres a single control.
    int x = 20 + std::max(0, (available - total) / 2);
    const int y = height() - 24 - row.front()->height();
    for (CallControl* control : row) {
        control->move(x, y);
        x += each + gap;
    }
}

void KavoCallScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (showsRemoteVideo()) {
        // The frame is painted straight from the renderer, since remote_ is hidden. controller()
        // needs no check here: showsRemoteVideo() has just returned true.
        CallVideoView::paintCover(painter, QRectF(rect()), controller()->mediaControls().remoteRenderer().frame());
        // A shade under the texts keeps them readable over any picture.
        QLinearGradient shade(0, 0, 0, 140);
        shade.setColorAt(0, QColor(0, 0, 0, 120));
        shade.setColorAt(1, QColor(0, 0, 0, 0));
        painter.fillRect(QRect(0, 0, width(), 140), shade);
    } else {
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0, QColor(0xFF0F5132));
        gradient.setColorAt(1, QColor(0xFF06251A));
        painter.fillRect(rect(), gradient);
    }
    // Name and status over a fixed dark surface: white in every theme.
    const int side = minimize_->isVisible() ? 56 : 20;
    // The margin is the same on both sides, so the text stays centred beside the minimise button.
    // On a 360 px page with that button the block starts at 56 and is 248 px wide.
    const QRect block(side, 24, width() - 2 * side, 96);
    QFont nameFont = font();
    nameFont.setPixelSize(26);
    nameFont.setBold(true);
    painter.setFont(nameFont);
    painter.setPen(QColor(0xFFFFFFFF));
    const QFontMetrics nameMetrics(nameFont);
    painter.drawText(QRect(block.left(), block.top(), block.width(), nameMetrics.height()), Qt::AlignHCenter | Qt::AlignTop,
                     nameMetrics.elidedText(nameText(), Qt::ElideRight, block.width()));
    QFont statusFont = font();
    statusFont.setPixelSize(14);
    painter.setFont(statusFont);
    painter.setPen(QColor(0xE6FFFFFF));
    const QFontMetrics statusMetrics(statusFont);
    const QString status = statusText();
    const int lockSize = 14;
    // The lock and its 6 px gap are taken off first; a status wider than the rest is cut to this
    // width and wraps.
    const int textWidth = std::min(statusMetrics.horizontalAdvance(status), block.width() - lockSize - 6);
    // Centres lock, gap and text as one unit. With the block at 56, 248 px wide, and a 100 px
    // status, the lock starts at 120 and the text at 140, leaving 64 px free on either side.
    const int startX = block.left() + (block.width() - textWidth - lockSize - 6) / 2;
    const int statusTop = block.top() + nameMetrics.height() + 6;
    // The shift to the lock's place must not reach the status text, which is drawn in page
    // coordinates after restore().
    painter.save();
    painter.translate(startX, statusTop + 1);
    paintVeradGlyph(painter, VeradGlyph::lock, QSizeF(lockSize, lockSize), 0xE6FFFFFF, devicePixelRatioF());
    painter.restore();
    // Twice the line height leaves room for a status that wraps onto a second line.
    painter.drawText(QRect(startX + lockSize + 6, statusTop, textWidth, statusMetrics.height() * 2),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, status);
}

// A full rebuild and not just a new layout, because the size of the controls depends on the page's
// width.
void KavoCallScreen::resizeEvent(QResizeEvent*)
{
    rebuild();
}

void KavoCallScreen::showEvent(QShowEvent*)
{
    // Visibility is one of the keep-awake inputs, so both the show and the hide event work it out
    // again.
    syncScreenAwake();
}

void KavoCallScreen::hideEvent(QHideEvent*)
{
    syncScreenAwake();
}

} // namespace kavo
