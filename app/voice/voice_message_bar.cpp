/*
 * Plays one voice message and shows its progress. A press goes through toggle() to the coroutine
 * play(), which gets the file, loads a player, starts the read countdown where one applies and
 * then plays, checking after its waits that the play is still current. Changes of state, page,
 * call or playing message arrive in visibility(), which raises generation_ and pauses when this
 * bar may no longer play. The player's own changes come back through playerChanged() to the button
 * and the time text.
 */
#include "voice/voice_message_bar.h"

#include "base/async.h"
#include "base/errors.h"
#include "media/player/call_activity.h"
#include "platform/audio_player.h"
#include "session/app_state.h"
#include "settings/verad_settings_texts.h"
#include "texts/local_text.h"
#include "verad/verad_color.h"
#include "verad/verad_dialogs.h"
#include "verad/verad_navigator.h"
#include "verad/verad_text_color.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_scope.h"
#include "voice/voice_feature.h"
#include "voice/voice_icon_button.h"
#include "voice/voice_page.h"
#include "voice/voice_transcript_store.h"
#include "voice/voice_transcription_ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kavo {
namespace {

// A play that is no longer current ends without a word.
struct StalePlay {};

VoiceIconLook barLook(QRgb color)
{
    VoiceIconLook look;
    look.diameter = 36;
    look.iconSize = 22;
    look.fill = veradWithAlpha(color, 0.14);
    look.iconColor = color;
    look.fadeFillWhenDisabled = false;
    return look;
}

// Seconds rounded up, then the double prime.
QString durationText(std::int64_t milliseconds)
{
    // 1000 ms shows as 1 and 1001 ms as 2.
    return QString::number((milliseconds + 999) / 1000) + QStringLiteral("″");
}

// The seconds played, counted whole as they pass.
QString playedText(std::int64_t milliseconds)
{
    // 1999 ms still shows as 1.
    return QString::number(milliseconds / 1000) + QStringLiteral("″");
}

} // namespace

std::shared_ptr<PlayingVoice> PlayingVoice::of(AppState& state)
{
    // The state and each bar share ownership, so a bar can still read the value if the state goes
    // first.
    std::shared_ptr<PlayingVoice>& held = state.tables().playingVoice;
    if (!held) held = std::make_shared<PlayingVoice>();
    return held;
}

void PlayingVoice::set(std::optional<QString> id)
{
    if (id == id_) return;
    // The value is stored before the signal, because the bars read id() while handling it.
    id_ = std::move(id);
    emit changed();
}

// color_ is computed by calling colorOf_ in the initialiser list, so colorOf_ has to stay declared
// before color_ in the class. The message and callbacks are moved into members there, so the body
// uses the members and not the parameters.
VoiceMessageBar::VoiceMessageBar(AppState& state, ChatMessage message, std::function<QRgb(const VeradTokens&)> color,
                                 std::function<void()> onOpened, QWidget* parent)
    : QWidget(parent), state_(&state), playingVoice_(PlayingVoice::of(state)), message_(std::move(message)),
      colorOf_(std::move(color)),
      color_(colorOf_(VeradThemeScope::tokensOf(this))), onOpened_(std::move(onOpened))
{
    setObjectName(QStringLiteral("voice-bar-") + message_.id);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* row = new QWidget(this);
    row->setMinimumWidth(140);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    button_ = new VoiceIconButton(VoiceIcon::play, v69Text(state, QStringLiteral("play")), barLook(color_), row);
    button_->setObjectName(QStringLiteral("voice-bar-play"));
    button_->setFixedSize(36, 36);
    connect(button_, &QAbstractButton::clicked, this, [this] { toggle(); });
    line->addWidget(button_);
    auto* labels = new QVBoxLayout;
    labels->setSpacing(0);
    title_ = new QLabel(v69Text(state, QStringLiteral("voiceMessage")), row);
    QFont bold = title_->font();
    bold.setWeight(QFont::DemiBold);
    title_->setFont(bold);
    veradSetTextColor(title_, color_);
    labels->addWidget(title_);
    // Without a known length there is no duration label, so duration_ stays null and its users
    // test for that.
    if (message_.media && message_.media->durationMs) {
        duration_ = new QLabel(durationText(*message_.media->durationMs), row);
        duration_->setObjectName(QStringLiteral("voice-bar-duration"));
        veradSetTextColor(duration_, color_);
        labels->addWidget(duration_);
    }
    line->addLayout(labels);
    line->addStretch();
    column->addWidget(row);
    transcript_ = new VoiceTranscriptText(state, message_, color_, onOpened_, this);
    column->addWidget(transcript_);
    setFocusProxy(button_);
    veradWatchScopes(this, [this] { restyle(); });

    // Lock, foreground and disposal are read from the state by mayPlay(), so a change in any slice
    // leads to a fresh check.
    state.whenChanged(allStateSlices, this, [this] { visibility(); });
    connect(playingVoice_.get(), &PlayingVoice::changed, this, [this] { visibility(); });
    if (VoiceFeature* feature = VoiceFeature::of(state))
        connect(feature, &VoiceFeature::callChanged, this, [this] { visibility(); });
}

VoiceMessageBar::~VoiceMessageBar()
{
    // A transcription still pending for this message is cancelled with its bar, provided the state
    // and the feature still exist.
    if (state_)
        if (VoiceFeature* feature = VoiceFeature::of(*state_)) feature->transcripts().cancelPending(message_.id);
    releasePlayer();
}

bool VoiceMessageBar::mayPlay() const
{
    if (!state_ || state_->disposed() || !state_->lock().foreground || state_->locked()) return false;
    if (!voicePageIsTop(this)) return false;
    VoiceFeature* feature = VoiceFeature::of(*state_);
    return !(feature && feature->callActive());
}

void VoiceMessageBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The navigators are looked up on showing, since the bar may have been put under other parents
    // since it was made.
    watchPages();
    visibility();
}

void VoiceMessageBar::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    visibility();
}

void VoiceMessageBar::watchPages()
{
    // The old connections are dropped first; otherwise each showing would add another call of
    // visibility() per route change.
    for (const QPointer<VeradNavigator>& navigator : navigators_)
        if (navigator) disconnect(navigator, nullptr, this, nullptr);
    navigators_ = voicePageNavigators(this);
    for (const QPointer<VeradNavigator>& navigator : navigators_)
        if (navigator) connect(navigator, &VeradNavigator::routesChanged, this, [this] { visibility(); });
}

void VoiceMessageBar::visibility()
{
    const bool may = mayPlay();
    if (!may && state_)
        if (VoiceFeature* feature = VoiceFeature::of(*state_)) feature->transcripts().cancelPending(message_.id);
    // Only the bar whose message holds the shared id, and which may play, goes on untouched.
    if (may && playingVoice_->id() == message_.id) return;
    // A play() waiting at this moment finds its remembered generation outdated at its next check
    // and stops, even if the bar may play again by then.
    ++generation_;
    if (player_) player_->pause();
}

void VoiceMessageBar::releasePlayer()
{
    if (!player_) return;
    // Disconnected first, so that signals sent during release() do not reach playerChanged(), also
    // when the destructor calls this.
    disconnect(player_.get(), nullptr, this, nullptr);
    player_->release();
    player_.reset();
    playing_ = false;
}

void VoiceMessageBar::playerChanged()
{
    showPosition();
    const bool now = player_ && player_->playing();
    // The time text follows each change, but the button is redrawn only when playing turns on or
    // off.
    if (now == playing_) return;
    playing_ = now;
    refreshLook();
}

void VoiceMessageBar::showPosition()
{
    if (!duration_ || !message_.media || !message_.media->durationMs) return;
    const std::optional<std::int64_t> known = player_ ? player_->durationMs() : std::nullopt;
    // The loaded player's own length is preferred; the length in the message serves until the
    // player knows one above zero.
    const std::int64_t total = known && *known > 0 ? *known : *message_.media->durationMs;
    // Once started, the played seconds stand before the length until the message has played to its end.
    const std::int64_t played = player_ && !player_->completed() ? std::clamp<std::int64_t>(player_->positionMs(), 0, total) : 0;
    const bool started = player_ && (player_->playing() || played > 0);
    // With 2300 ms played of 9500 ms the label reads 2″ / 10″. After the end, played is 0 and only
    // the 10″ remains.
    duration_->setText(started ? playedText(played) + QStringLiteral(" / ") + durationText(total) : durationText(total));
}

void VoiceMessageBar::restyle()
{
    const QRgb color = colorOf_(VeradThemeScope::tokensOf(this));
    if (color == color_) return;
    color_ = color;
    button_->setLook(barLook(color_));
    veradSetTextColor(title_, color_);
    if (duration_) veradSetTextColor(duration_, color_);
    transcript_->setColor(color_);
}

void VoiceMessageBar::refreshLook()
{
    if (!state_) return;
    button_->setIcon(playing_ ? VoiceIcon::pause : VoiceIcon::play, v69Text(*state_, playing_ ? QStringLiteral("pause") : QStringLiteral("play")));
    button_->setEnabled(!busy_);
}

void VoiceMessageBar::showFailure(const std::exception_ptr& failure)
{
    if (!state_) return;
    fireAndForget(showVeradSnackBar(this, state_->t().error(failure), QString(), state_->clock()), "a voice message's failure");
}

void VoiceMessageBar::toggle()
{
    // busy_ keeps a second press from starting another play() while the first is still preparing.
    if (!mayPlay() || busy_) return;
    if (playing_ && player_) {
        player_->pause();
        return;
    }
    fireAndForget(play(QPointer<VoiceMessageBar>(this)), "a voice message's play");
}

// Static and given a guarded pointer, because the bar can be deleted during any wait; after each
// one, self is tested before its members are used.
QCoro::Task<void> VoiceMessageBar::play(QPointer<VoiceMessageBar> self)
{
    self->busy_ = true;
    self->refreshLook();
    const QString id = self->message_.id;
    // Taking the shared id makes the other bars pause, since its signal runs their visibility().
    self->playingVoice_->set(id);
    const std::uint64_t generation = self->generation_;
    // The same test serves after each step and is also handed to the countdown service. It tests
    // self first, so it simply answers false once the bar has gone.
    const auto current = [self, generation, id] {
        return self && self->mayPlay() && self->generation_ == generation && self->message_.id == id &&
               self->playingVoice_->id() == id;
    };
    VoiceFeature* feature = self->state_ ? VoiceFeature::of(*self->state_) : nullptr;
    // Copied, so the steps after a wait do not read the message from a bar that may be gone.
    const ChatMessage message = self->message_;
    bool prepared = false;
    try {
        if (!feature) throw StateError("Voice messages are unavailable");
        const QPointer<VoiceFeature> voice(feature);
        // A player kept from an earlier press is reused, so resuming needs neither the file nor
        // another load.
        if (!self->player_) {
            QString path;
            if (message.mediaPreviewPath) {
                path = *message.mediaPreviewPath;
            } else {
                if (!voice->services().ensureMediaAvailable) throw StateError("Media is unavailable");
                auto ensuring = voice->services().ensureMediaAvailable(message);
                path = co_await std::move(ensuring);
            }
            // Stops before a player is made for a bar that has gone or lost its turn while the
            // file was fetched.
            if (!current()) throw StalePlay{};
            if (!voice->services().players) throw StateError("Voice messages cannot be played");
            self->player_ = voice->services().players();
            // The bar is the connection's context, so the connection ends with it and raw is not
            // used afterwards.
            connect(self->player_.get(), &AudioPlayer::changed, self, [raw = self.data()] { raw->playerChanged(); });
            auto loading = self->player_->load(path);
            co_await std::move(loading);
        }
        if (!current()) throw StalePlay{};
        // A message played to its end starts over from the beginning.
        if (self->player_->completed()) {
            auto seeking = self->player_->seek(0);
            co_await std::move(seeking);
            if (!current()) throw StalePlay{};
        }
        if (message.hasMediaAttachment()) {
            std::optional<std::int64_t> duration = self->player_->durationMs();
            if (!duration && message.media) duration = message.media->durationMs;
            if (!duration || *duration < 1) throw FormatError("Voice duration is unavailable");
            // The length rounded up to whole seconds, plus two: 4200 ms gives 5 + 2 = 7 seconds.
            const int seconds = int((*duration + 999) / 1000) + 2;
            if (!voice || !voice->services().startMediaReadDeleteCountdown) throw StateError("Media is unavailable");
            // The countdown is awaited before playback, so a message whose countdown fails to
            // start is not heard.
            auto opening = voice->services().startMediaReadDeleteCountdown(message, current, seconds);
            co_await std::move(opening);
            if (!current()) throw StalePlay{};
            if (self->onOpened_) self->onOpened_();
        }
        // Failures up to here release the player, so the next press loads afresh; a failure of
        // play() itself is handled apart, below.
        prepared = true;
    } catch (const StalePlay&) {
        // No longer current: the play stops here without a word.
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (self) {
            self->releasePlayer();
            self->showFailure(failure);
        }
    }
    if (prepared && current()) {
        try {
            auto playing = self->player_->play();
            co_await std::move(playing);
        } catch (...) {
            // The player stays for the next press.
            if (self) self->showFailure(std::current_exception());
        }
    }
    // Stale, failed and finished plays all come through here, so busy_ does not stay set and the
    // button is enabled again.
    if (!self) co_return;
    self->busy_ = false;
    self->playerChanged();
    // Needed besides playerChanged(), which leaves the button alone when playing has not changed,
    // while busy_ just has.
    self->refreshLook();
}

} // namespace kavo
