/*
 * Takes one voice recording from the microphone into a draft file and hands it over through a
 * shared result. The buttons call start, stop, retry and send; start and stop launch coroutines
 * that hold the sheet by QPointer and test it again after a wait, since it can be closed
 * meanwhile. recording_, busy_, hasRecording_ and file_ carry the state of a take, and refresh
 * derives the buttons from them. Changes of the app state or of a call reach visibility, which
 * ends a running take.
 */
#include "voice/voice_recorder_sheet.h"

#include "base/async.h"
#include "base/clock.h"
#include "base/operation_id.h"
#include "platform/audio_recorder.h"
#include "session/app_state.h"
#include "settings/verad_settings_texts.h"
#include "texts/local_text.h"
#include "verad/verad_scope.h"
#include "verad/verad_sheet_card.h"
#include "verad/verad_text_color.h"
#include "verad/verad_theme_scope.h"
#include "voice/voice_draft_store.h"
#include "voice/voice_feature.h"
#include "voice/voice_icon_button.h"
#include "voice/voice_level_meter.h"
#include "voice/voice_message_bar.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace kavo {
namespace {

// Owns the recorder in the coroutine's own frame, so it lives until its release has finished
// although the sheet that started this is already destroyed.
QCoro::Task<void> releaseRecorder(std::unique_ptr<AudioRecorder> recorder)
{
    try {
        auto releasing = recorder->release();
        co_await std::move(releasing);
    } catch (const std::exception&) {
        // The sheet is gone; its file is deleted whatever the recorder did.
    }
}

QCoro::Task<void> cancelRecorder(AudioRecorder* recorder)
{
    try {
        auto cancelling = recorder->cancel();
        co_await std::move(cancelling);
    } catch (const std::exception&) {
        // Nothing kept: the draft file is deleted by the start's end step.
    }
}

void deleteQuietly(const QString& path)
{
    QFile::remove(path); // a failure leaves it to the next start-up sweep
}

VoiceIconLook lookFor(bool filled, const VeradTokens& tokens)
{
    VoiceIconLook look;
    look.diameter = 52;
    look.iconSize = 24;
    look.fill = filled ? tokens.accentFill : tokens.fillSubtle;
    look.iconColor = filled ? tokens.onAccent : tokens.ink;
    return look;
}

} // namespace

// recorder_ stays null when there is no voice feature or no recorder factory. The sheet still
// opens, and pressing Record then shows the error that runStart throws.
VoiceRecorderSheet::VoiceRecorderSheet(QWidget* context, AppState& state)
    : VeradOverlay(Options{}), state_(&state), ticker_(std::make_unique<ClockTimer>(state.clock()))
{
    setObjectName(QStringLiteral("voice-recorder-sheet"));
    if (VoiceFeature* feature = VoiceFeature::of(state))
        if (feature->services().recorders) recorder_ = feature->services().recorders();
    const VeradAppTheme& theme = VeradThemeScope::of(context);
    panel_ = new VeradSheetCard(this, true);
    panel_->setAccessibleName(v69Text(state, QStringLiteral("voiceMessage")));
    column_ = new QVBoxLayout(panel_);
    column_->setContentsMargins(24, 28, 24, 24);
    column_->setSpacing(12);
    title_ = new QLabel(v69Text(state, QStringLiteral("voiceMessage")), panel_);
    title_->setObjectName(QStringLiteral("voice-recorder-title"));
    title_->setFont(theme.textTheme[VeradTextRole::titleMedium].font());
    column_->addWidget(title_, 0, Qt::AlignHCenter);
    clock_ = new QLabel(panel_);
    clock_->setObjectName(QStringLiteral("voice-recorder-clock"));
    QFont clockFont = theme.textTheme[VeradTextRole::headlineSmall].font();
    clockFont.setPixelSize(32);
    clock_->setFont(clockFont);
    column_->addWidget(clock_, 0, Qt::AlignHCenter);
    level_ = new VoiceLevelMeter(panel_);
    level_->setFixedSize(level_->sizeHint());
    column_->addWidget(level_, 0, Qt::AlignHCenter);
    errorLine_ = new QLabel(panel_);
    errorLine_->setObjectName(QStringLiteral("voice-recorder-error"));
    errorLine_->setWordWrap(true);
    errorLine_->setAlignment(Qt::AlignHCenter);
    column_->addWidget(errorLine_);
    barHolder_ = new QWidget(panel_);
    auto* barLayout = new QVBoxLayout(barHolder_);
    barLayout->setContentsMargins(0, 0, 0, 0);
    column_->addWidget(barHolder_);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    buttons->addStretch();
    const LocalText texts = state.t();
    cancel_ = new VoiceIconButton(VoiceIcon::close, texts.call(QStringLiteral("cancel")), lookFor(false, theme.tokens), panel_);
    cancel_->setObjectName(QStringLiteral("voice-recorder-cancel"));
    retry_ = new VoiceIconButton(VoiceIcon::replay, texts.call(QStringLiteral("retry")), lookFor(false, theme.tokens), panel_);
    retry_->setObjectName(QStringLiteral("voice-recorder-retry"));
    record_ = new VoiceIconButton(VoiceIcon::mic, v69Text(state, QStringLiteral("recordVoice")), lookFor(true, theme.tokens), panel_);
    record_->setObjectName(QStringLiteral("voice-recorder-record"));
    send_ = new VoiceIconButton(VoiceIcon::send, texts.call(QStringLiteral("send")), lookFor(true, theme.tokens), panel_);
    send_->setObjectName(QStringLiteral("voice-recorder-send"));
    for (VoiceIconButton* button : {cancel_, retry_, record_, send_}) {
        button->setFixedSize(52, 52);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    column_->addSpacing(8);
    column_->addLayout(buttons);
    setTabOrder(cancel_, retry_);
    setTabOrder(retry_, record_);
    setTabOrder(record_, send_);
    connect(cancel_, &QAbstractButton::clicked, this, [this] { dismiss(); });
    connect(retry_, &QAbstractButton::clicked, this, [this] { retry(); });
    connect(record_, &QAbstractButton::clicked, this, [this] { recording_ ? stop() : start(); });
    connect(send_, &QAbstractButton::clicked, this, [this] { send(); });

    state.whenChanged(allStateSlices, this, [this] { visibility(); });
    if (VoiceFeature* feature = VoiceFeature::of(state))
        connect(feature, &VoiceFeature::callChanged, this, [this] { visibility(); });
    veradWatchScopes(this, [this] { applyTheme(); });
    applyTheme();
    refresh();
}

// Stops the ticker first, as its callback holds a bare pointer to the sheet. The recorder then
// moves into a detached release, and a take that was not sent loses its file.
VoiceRecorderSheet::~VoiceRecorderSheet()
{
    ticker_->stop();
    if (state_) disconnect(state_, nullptr, this, nullptr);
    if (recorder_) fireAndForget(releaseRecorder(std::move(recorder_)), "the voice recorder's release");
    if (!sent_ && file_) deleteQuietly(*file_);
}

QCoro::Task<std::optional<VoiceDraft>> VoiceRecorderSheet::show(QWidget* context, AppState& state)
{
    auto* sheet = new VoiceRecorderSheet(context, state);
    // Taken before the sheet opens: when the await returns the sheet may be deleted, while the
    // shared result lives on, empty unless send filled it.
    const std::shared_ptr<std::optional<VoiceDraft>> outcome = sheet->outcome();
    auto opening = VeradOverlayHost::of(context)->open(sheet);
    (void)co_await std::move(opening);
    co_return std::optional<VoiceDraft>(*outcome);
}

// Needs an open sheet, an unlocked app state in the foreground and no active call; without a voice
// feature the call test passes. The coroutines ask again after waiting, as these can change.
bool VoiceRecorderSheet::allowed() const
{
    if (isDismissed() || !state_ || state_->disposed() || !state_->lock().foreground || state_->locked()) return false;
    VoiceFeature* feature = VoiceFeature::of(*state_);
    return !(feature && feature->callActive());
}

bool VoiceRecorderSheet::sameTake(std::uint64_t generation) const
{
    return state_ && state_->sessionGeneration().is(generation);
}

// Adds the running stretch to what is stored: with 0 stored, a start at 5,000,000 and a clock now
// at 7,300,000, the result is 2,300,000 µs. With none running it is the stored value.
std::chrono::microseconds VoiceRecorderSheet::elapsed() const
{
    std::int64_t micros = measuredMicros_;
    if (runningSince_ && state_) micros += state_->clock().monotonicMicros() - *runningSince_;
    return std::chrono::microseconds(micros);
}

QString VoiceRecorderSheet::clockText() const
{
    // Whole seconds, rounded down: 59,999,999 µs reads 0:59, while 60,200,000 µs gives 60 s and
    // reads 1:00.
    const std::int64_t seconds = elapsed().count() / 1'000'000;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

void VoiceRecorderSheet::startStopwatch()
{
    if (!runningSince_ && state_) runningSince_ = state_->clock().monotonicMicros();
}

// Folds the running stretch into the stored value before clearing its start, as elapsed needs
// both. A second call changes nothing, which runStop relies on once it has stored the file's own
// length.
void VoiceRecorderSheet::stopStopwatch()
{
    measuredMicros_ = elapsed().count();
    runningSince_.reset();
}

void VoiceRecorderSheet::resetStopwatch()
{
    measuredMicros_ = 0;
    if (runningSince_ && state_) runningSince_ = state_->clock().monotonicMicros();
}

void VoiceRecorderSheet::takeAndDeleteFile()
{
    if (const std::optional<QString> file = std::exchange(file_, std::nullopt)) deleteQuietly(*file);
}

void VoiceRecorderSheet::start()
{
    if (!allowed() || busy_ || recording_) return;
    fireAndForget(runStart(QPointer<VoiceRecorderSheet>(this)), "a voice recording's start");
}

// Goes through permission, draft file and recorder start in turn. A step whose conditions no
// longer hold is skipped without an error, and the end step at the bottom then clears busy_ and
// drops an unused file.
QCoro::Task<void> VoiceRecorderSheet::runStart(QPointer<VoiceRecorderSheet> self)
{
    self->busy_ = true;
    self->error_.reset();
    self->refresh();
    AudioRecorder* recorder = self->recorder_.get();
    try {
        if (!recorder) throw StateError("No microphone is available");
        const std::uint64_t captured = self->state_->sessionGeneration().current();
        self->askingPermission_ = true;
        auto asking = recorder->hasPermission();
        const bool permitted = co_await std::move(asking);
        if (!self) co_return;
        self->askingPermission_ = false;
        if (!permitted) {
            self->error_ = v69Text(*self->state_, QStringLiteral("microphoneDenied"));
        } else if (self->allowed() && self->sameTake(captured)) {
            self->resetStopwatch();
            self->capturedGeneration_ = captured;
            auto creating = createVoiceDraftFile(QStringLiteral("voice-") + newOperationId(self->state_->clock()), self->state_->folders());
            const QString file = co_await std::move(creating);
            if (!self) co_return;
            // Stored before the conditions are checked again: if they fail, the end step finds the
            // new file here and deletes it.
            self->file_ = file;
            if (self->allowed() && self->sameTake(captured)) {
                PlayingVoice::of(*self->state_)->set(std::nullopt);
                auto starting = recorder->start(AudioRecordingSettings{}, file);
                co_await std::move(starting);
                if (!self) co_return;
                // The recorder is already running, so if a lock, a call or a sign-out came during
                // its start, it has to be cancelled, not just skipped.
                if (self->allowed() && self->sameTake(captured)) {
                    self->startStopwatch();
                    self->recording_ = true;
                    self->level_->clear();
                    // The bare pointer holds because the sheet owns the ticker and stops it in its
                    // destructor. This arms the first tick; tick arms the next.
                    self->ticker_->start(kTick, [raw = self.data()] { raw->tick(); });
                } else {
                    co_await cancelRecorder(recorder);
                    if (!self) co_return;
                }
            }
        }
    } catch (const std::exception& failure) {
        if (!self) co_return;
        // A catch block cannot co_await, so the cancel runs detached and the error shows without
        // waiting for it.
        if (recorder) fireAndForget(cancelRecorder(recorder), "a failed voice recording's cancel");
        self->error_ = self->state_ ? self->state_->t().error(failure) : QString();
    }
    if (!self) co_return;
    self->askingPermission_ = false;
    // Serves a start that failed and one broken off by changed conditions: the draft goes, and
    // with file_ empty the refresh offers Record again.
    if (!self->recording_ && !self->hasRecording_) self->takeAndDeleteFile();
    self->busy_ = false;
    self->refresh();
}

void VoiceRecorderSheet::tick()
{
    if (!recording_) return;
    // Checked only on a tick, so a take ends at the first tick at or after 60 s and can run
    // slightly over.
    if (elapsed() >= kLimit) {
        stop();
        return;
    }
    clock_->setText(clockText());
    if (recorder_) level_->push(recorder_->takeLevel());
    ticker_->start(kTick, [this] { tick(); });
}

// Reached from the button, the time limit and visibility. busy_ lets one of them through while the
// file is being finished, since recording_ stays true until runStop is done.
void VoiceRecorderSheet::stop()
{
    if (!recording_ || busy_) return;
    fireAndForget(runStop(QPointer<VoiceRecorderSheet>(this)), "a voice recording's stop");
}

QCoro::Task<void> VoiceRecorderSheet::runStop(QPointer<VoiceRecorderSheet> self)
{
    self->busy_ = true;
    // The take ends when Stop is pressed, however long the encoder takes to finish the file.
    self->stopStopwatch();
    self->refresh();
    try {
        auto stopping = self->recorder_->stop();
        (void)co_await std::move(stopping);
        if (!self) co_return;
        // The length is the audio the file holds, not what the clock saw.
        if (const std::optional<std::chrono::microseconds> length = self->recorder_->takeLength())
            self->measuredMicros_ = length->count();
        const bool same = self->sameTake(self->capturedGeneration_);
        const QFileInfo file(self->file_.value_or(QString()));
        // A take counts only if its session is still the current one and the file holds bytes. In
        // a changed session the file is deleted; an empty file in the same session keeps its path,
        // so Retry shows while Send stays disabled.
        self->hasRecording_ = same && self->file_ && file.isFile() && file.size() > 0;
        if (!same) self->takeAndDeleteFile();
    } catch (const std::exception& failure) {
        if (!self) co_return;
        self->hasRecording_ = false;
        self->error_ = self->state_ ? self->state_->t().error(failure) : QString();
    }
    if (!self) co_return;
    // Already stopped, so this keeps the length taken from the recorder: with 5,200,000 µs on the
    // clock and 4,900,000 in the file, 4,900,000 stays.
    self->stopStopwatch();
    self->ticker_->stop();
    self->busy_ = false;
    self->recording_ = false;
    self->refresh();
}

void VoiceRecorderSheet::retry()
{
    if (busy_ || !allowed()) return;
    const std::optional<QString> old = std::exchange(file_, std::nullopt);
    hasRecording_ = false;
    measuredMicros_ = 0;
    runningSince_.reset();
    error_.reset();
    refresh();
    // Deleted last: by then the refresh has removed the bar that was built on this file.
    if (old) deleteQuietly(*old);
}

void VoiceRecorderSheet::send()
{
    if (!allowed() || busy_ || recording_ || !hasRecording_ || !file_ || !sameTake(capturedGeneration_)) return;
    if (elapsed() < kShortest) return;
    // Set before the sheet closes, so the destructor leaves the file to the receiver. The result
    // is filled before dismiss too, since show reads it after the close.
    sent_ = true;
    *outcome_ = VoiceDraft{*file_, elapsed()};
    dismiss(true);
}

// Touches only a running take. One ended by a call or a lock is kept, while runStop deletes it if
// the session has changed.
void VoiceRecorderSheet::visibility()
{
    if (askingPermission_) return; // the system's prompt may take the window out of the foreground
    if (allowed() && sameTake(capturedGeneration_)) return;
    if (recording_) stop();
}

void VoiceRecorderSheet::applyTheme()
{
    const VeradAppTheme& theme = VeradThemeScope::of(this);
    veradSetTextColor(title_, theme.tokens.ink);
    veradSetTextColor(clock_, theme.tokens.ink);
    level_->setColors(theme.tokens.accent, theme.tokens.line);
    veradSetTextColor(errorLine_, theme.tokens.danger);
    cancel_->setLook(lookFor(false, theme.tokens));
    retry_->setLook(lookFor(false, theme.tokens));
    record_->setLook(lookFor(true, theme.tokens));
    send_->setLook(lookFor(true, theme.tokens));
    if (bar_) {
        // The take's bar follows the sheet's ink.
        delete bar_;
        // Null makes refresh build a new bar for the same file; with the old pointer it would read
        // a deleted widget.
        bar_ = nullptr;
        refresh();
    }
}

void VoiceRecorderSheet::refresh()
{
    if (!state_) return;
    clock_->setText(clockText());
    errorLine_->setText(error_.value_or(QString()));
    errorLine_->setVisible(error_.has_value() && !error_->isEmpty());
    const bool showBar = hasRecording_ && file_;
    // The bar stays as long as its object name carries the current file path, so a mere refresh
    // does not replace it; a take with another path gets a new bar.
    if (showBar && (!bar_ || bar_->objectName() != QStringLiteral("voice-bar-") + *file_)) {
        delete bar_;
        ChatMessage draft(*file_, QString(), true, QString(), state_->clock().now(), QStringLiteral("draft"), false);
        draft.kind = MessageKind::file;
        draft.mediaPreviewPath = *file_;
        bar_ = new VoiceMessageBar(*state_, draft, [](const VeradTokens& t) { return t.ink; }, {}, barHolder_);
        barHolder_->layout()->addWidget(bar_);
    } else if (!showBar && bar_) {
        delete bar_;
        bar_ = nullptr;
    }
    barHolder_->setVisible(bar_ != nullptr);
    level_->setVisible(recording_);
    // Retry and Record take turns: a finished file shows Retry, while no file or a running take
    // shows Record, which then acts as Stop.
    retry_->setVisible(!recording_ && file_.has_value());
    record_->setVisible(recording_ || !file_.has_value());
    record_->setIcon(recording_ ? VoiceIcon::stop : VoiceIcon::mic,
                     v69Text(*state_, recording_ ? QStringLiteral("stopRecording") : QStringLiteral("recordVoice")));
    cancel_->setEnabled(!busy_);
    retry_->setEnabled(!busy_);
    record_->setEnabled(!busy_);
    send_->setEnabled(!recording_ && !busy_ && hasRecording_ && elapsed() >= kShortest);
    layoutPanel();
}

QRect VoiceRecorderSheet::panelRect() const
{
    return panel_->geometry();
}

// Puts the panel at the bottom centre, capped by the theme's width and the sheet's height. The
// height is asked for that width because the error line wraps. In a sheet of 1000 × 800 with a
// width limit of 600 and a needed height of 300, x is 200 and y is 500.
void VoiceRecorderSheet::layoutPanel()
{
    const VeradAppTheme& theme = VeradThemeScope::of(this);
    const int w = int(std::min<double>(width(), theme.looks.sheetMaxWidth));
    const int h = std::min(panel_->layout()->hasHeightForWidth() ? panel_->layout()->heightForWidth(w)
                                                                  : panel_->sizeHint().height(),
                           height());
    panel_->setGeometry((width() - w) / 2, height() - h, w, h);
}

} // namespace kavo
