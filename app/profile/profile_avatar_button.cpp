// Each wait of the road is followed by a check that the button is still shown and the session, the user
// and the unlocked state are those it started with; otherwise the road ends, leaving no file behind.
#include "profile/profile_avatar_button.h"

#include "base/async.h"
#include "base/errors.h"
#include "media/external_media_access.h"
#include "platform/image_picker.h"
#include "profile/profile_crop_page.h"
#include "profile/user_avatar.h"
#include "session/profile_settings.h"
#include "texts/local_text.h"
#include "verad/kavo_feedback.h"
#include "verad/verad_dialogs.h"
#include "verad/verad_focus_ring.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_theme_scope.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <cmath>

namespace kavo {

// Above the avatar: the hover shade, the busy ring and the focus ring.
class ProfileAvatarButton::Overlay final : public QWidget {
public:
    explicit Overlay(ProfileAvatarButton* button) : QWidget(button), button_(button)
    {
        // The overlay covers the whole button, so without this it would take the hover and the
        // clicks meant for the button.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!button_->context_.state.session().user) return;
        const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double size = button_->size_;
        QPainterPath circle;
        circle.addEllipse(QRectF(0, 0, size, size));
        // Busy goes before hover, so the two shades are not laid over each other; the focus ring
        // is drawn in either case.
        if (button_->busy_) {
            painter.fillPath(circle, QColor(0, 0, 0, 90));
            painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
            // Qt counts in sixteenths of a degree: the arc starts at the top (1440) and runs three
            // quarters of a circle counterclockwise (4320), in a box of 24 around the centre. It
            // stands still, so one repaint per change of state is enough.
            painter.drawArc(QRectF(size / 2 - 12, size / 2 - 12, 24, 24), 90 * 16, 270 * 16);
        } else if (button_->underMouse() && button_->isEnabled()) {
            painter.fillPath(circle, QColor(0, 0, 0, 24));
        }
        if (veradShowsFocusRing(button_)) veradPaintFocusRing(painter, circle, tokens);
    }

private:
    ProfileAvatarButton* button_;
};

ProfileAvatarButton::ProfileAvatarButton(const ScreenContext& context, double size, bool showAddIcon, QWidget* parent)
    : VeradPaintedButton(parent, 0.96), context_(context), size_(size), showAddIcon_(showAddIcon)
{
    setObjectName(QStringLiteral("change-profile-avatar"));
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(sizeHint());
    overlay_ = new Overlay(this);
    // Set once and not on resize, which holds only because the button's size was fixed just
    // before.
    overlay_->setGeometry(rect());
    connect(this, &QAbstractButton::clicked, this, [this] { fireAndForget(choose(), "the avatar photo road"); });
    // The session decides whose avatar is shown and whether the button works; the configuration is
    // followed for the label's text.
    context_.state.whenChanged(StateSlice::session | StateSlice::config, this, [this] { refresh(); });
    refresh();
}

QSize ProfileAvatarButton::sizeHint() const
{
    // Rounded up so that a fractional size keeps its whole circle: 47.5 gives a side of 48.
    const int side = int(std::ceil(size_));
    return {side, side};
}

void ProfileAvatarButton::refresh()
{
    const std::optional<UserAccount>& user = context_.state.session().user;
    const QString label = context_.state.t().call(QStringLiteral("chooseAvatarPhoto"));
    setToolTip(user ? label : QString());
    setAccessibleName(user ? label : QString());
    setEnabled(user.has_value());
    if (user && !showAddIcon_) {
        // The avatar is made when a user is first present and then reused, also for a later user.
        if (!avatar_) {
            avatar_ = new UserAvatar(user->username, size_, kAvatarIconColor, user->avatarPreset, user->avatarImage, this);
            avatar_->setAttribute(Qt::WA_TransparentForMouseEvents);
            // A child added to a parent that is already visible stays hidden until it is shown.
            avatar_->show();
            // A new child is placed above its siblings, so the overlay has to go back on top or
            // the avatar would cover its shade and rings.
            overlay_->raise();
        } else {
            avatar_->setAvatar(user->username, user->avatarPreset, user->avatarImage);
        }
    }
    if (avatar_) avatar_->setVisible(user.has_value());
    update();
}

void ProfileAvatarButton::setBusy(bool busy)
{
    busy_ = busy;
    update();
    overlay_->update();
}

// Tells whether a run may go on after a wait. The token is compared as well as the user, so the
// same user with a new token ends the run too. It reads through the button and the state, so
// callers test both pointers first.
bool ProfileAvatarButton::sameRun(const std::optional<QString>& token, const QString& userId) const
{
    const AppState& state = context_.state;
    return !state.disposed() && state.session().token == token && state.session().user
           && state.session().user->id == userId && !state.locked();
}

QCoro::Task<void> ProfileAvatarButton::choose()
{
    AppState& state = context_.state;
    // There is no wait between this test and setBusy(true), so a second click cannot start a run
    // beside the first.
    if (busy_ || !state.session().user) co_return;
    // The button and the state may be destroyed during any wait below. These pointers turn null
    // then, and they are tested before either object is used to go on with the run.
    const QPointer<ProfileAvatarButton> self(this);
    const QPointer<AppState> alive(&state);
    // Copies, not references: the session may change during the waits, and sameRun() needs the
    // values from the start.
    const std::optional<QString> token = state.session().token;
    const QString userId = state.session().user->id;
    setBusy(true);

    // The failure and the cropped path live outside the try block, so the clean-up below serves
    // success and failure alike.
    std::exception_ptr failure;
    std::optional<QString> cropped;
    try {
        // This shared pointer stays in the coroutine's frame and keeps the picker alive through
        // the wait.
        const std::shared_ptr<ImagePicker> picker = state.devices().imagePicker;
        QWidget* window = this->window();
        std::function<QCoro::Task<std::optional<QString>>()> pick = [picker, window] { return picker->pickImage(window); };
        auto picking = media::withExternalMediaAccess<std::optional<QString>>(state, std::move(pick));
        const std::optional<QString> picked = co_await std::move(picking);
        // The order matters: sameRun() may run only once both pointers have proved valid. An empty
        // pick, as after a cancel, ends the run without a message.
        if (picked && self && alive && sameRun(token, userId)) {
            const LocalText t = state.t();
            ProfileCropRequest request{*picked, ProfileCropKind::avatar, t.call(QStringLiteral("chooseAvatarPhoto")),
                                       t.call(QStringLiteral("confirm")), t.call(QStringLiteral("errorInvalidProfileImage"))};
            auto cropping = showProfileCrop(context_.navigator, std::move(request));
            cropped = co_await std::move(cropping);
            // From here on there is a file to account for. The reset after its removal stops both
            // the upload and the later clean-up from using the path again.
            if (cropped && (!self || !alive || !sameRun(token, userId))) {
                QFile::remove(*cropped);
                cropped.reset();
            }
            if (cropped) {
                ProfileSettings* profile = state.features().profileSettings;
                // Thrown inside the try block, so it takes the same way to the user as a failed
                // upload.
                if (!profile) throw StateError("Profile settings are not available");
                // The file must last until the upload is over, so its removal waits until after
                // the try block.
                auto uploading = profile->setProfileAvatarImage(*cropped);
                co_await std::move(uploading);
                if (self) KavoFeedback::success(state.devices());
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Reached after a finished upload and after a failed one. It uses only a local path, so it
    // works even when the button is gone.
    if (cropped) QFile::remove(*cropped);
    // Looser than sameRun(): a lock alone does not suppress the message, but a changed token does,
    // so a failure from an old session is not shown in a new one.
    if (failure && self && alive && !state.disposed() && state.session().token == token) {
        const QString text = state.t().error(failure);
        state.setStatus(text);
        fireAndForget(showVeradSnackBar(this, text, QString(), context_.clock), "the avatar failure notice");
    }
    // Without the test, a button destroyed during the run would be written to here.
    if (self) setBusy(false);
}

void ProfileAvatarButton::paintButton(QPainter& painter)
{
    // Draws nothing but the add-photo glyph; the avatar is a child widget that paints itself, and
    // shade and rings belong to the overlay.
    if (!context_.state.session().user) return;
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
    if (showAddIcon_) {
        // The glyph takes 48 percent of the side and is centred: a size of 100 gives a glyph of 48
        // at offset 26.
        const double glyph = size_ * 0.48;
        painter.save();
        painter.translate((size_ - glyph) / 2, (size_ - glyph) / 2);
        paintVeradGlyph(painter, VeradGlyph::camera, QSizeF(glyph, glyph), tokens.accent, devicePixelRatioF());
        painter.restore();
    }
}

// Hover and focus are events of the button but are drawn by the overlay, which would otherwise
// keep its old picture. update() only schedules the painting, so the base class still handles the
// event first.
bool ProfileAvatarButton::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::FocusIn:
    case QEvent::FocusOut: overlay_->update(); break;
    default: break;
    }
    return VeradPaintedButton::event(event);
}

} // namespace kavo
