/*
 * Shows transcripts under voice messages and leads the user through the consent that missing
 * speech models need. A tap on the retry row enters transcribeVoiceWithModelConsent(), which binds
 * the request to a page and passes it on; when models are missing, a callback opens the dialog,
 * and a confirmed download runs the same entry again. Results don't come back through that path:
 * VoiceTranscriptText listens to the app state and the transcript store, and its refresh() works
 * out what to show from both. The tasks run across suspensions during which widgets or the state
 * may be destroyed, so they hold QPointers and test them again after waiting.
 */
#include "voice/voice_transcription_ui.h"
#include "verad/verad_focus_ring.h"

#include "base/async.h"
#include "base/clock.h"
#include "platform/voice_transcription_channel.h"
#include "session/app_state.h"
#include "texts/nine_language_table.h"
#include "verad/verad_content_dialog.h"
#include "verad/verad_dialogs.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_raster_cache.h"
#include "verad/verad_scope.h"
#include "verad/verad_text_color.h"
#include "verad/verad_theme_scope.h"
#include "voice/offline_voice_recognition.h"
#include "voice/voice_feature.h"
#include "voice/voice_page.h"
#include "voice/voice_transcript_store.h"
#include "voice/voice_transcription.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kavo {
namespace {

constexpr double kLineHeight = 1.45;

// The progress ring of a loading transcript: 12 × 12, stroke 1.5.
class LoadingRing final : public QWidget {
public:
    LoadingRing(QRgb color, QWidget* parent) : QWidget(parent), color_(color) { setFixedSize(12, 12); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor::fromRgba(color_), 1.5, Qt::SolidLine, Qt::RoundCap));
        // Qt counts angles in sixteenths of a degree, counter-clockwise from three o'clock, so
        // this starts at the top and runs clockwise over three quarters of the circle. The inset
        // of 0.75 is half the stroke: 0.75 + 10.5 + 0.75 fills the 12 pixels without clipping.
        painter.drawArc(QRectF(0.75, 0.75, 10.5, 10.5), 90 * 16, -270 * 16);
    }

private:
    QRgb color_;
};

// The failed line: the refresh icon and the retry text, one tappable row.
class RetryRow final : public QAbstractButton {
public:
    RetryRow(const QString& text, QRgb color, QWidget* parent) : QAbstractButton(parent), color_(color)
    {
        setText(text);
        setAccessibleName(text);
        setCursor(Qt::PointingHandCursor);
        // QAbstractButton gives clicks and keyboard activation but paints nothing itself; strong
        // focus makes the row reachable by Tab as well as by mouse.
        setFocusPolicy(Qt::StrongFocus);
        QFont font = this->font();
        font.setPixelSize(12);
        setFont(font);
    }
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        // The icon's 16 and the gap's 6 add up to the 22 at which paintEvent() starts the text, so
        // the two have to change together. A text 40 wide and 15 high gives 64 × 18.
        return {16 + 6 + metrics.horizontalAdvance(text()) + 2, std::max(16, metrics.height()) + 2};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double top = (height() - 16) / 2.0;
        // The translation centres the icon; without the restore below it would also push the text
        // and the focus frame down.
        painter.save();
        painter.translate(0, top);
        paintVeradGlyph(painter, VeradGlyph::refresh, QSizeF(16, 16), color_, veradPixelRatio(painter));
        painter.restore();
        painter.setPen(QColor::fromRgba(color_));
        painter.setFont(font());
        painter.drawText(QRect(22, 0, width() - 22, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
        if (veradShowsFocusRing(this)) {
            painter.setPen(QPen(QColor::fromRgba(color_), 1, Qt::DotLine));
            painter.setBrush(Qt::NoBrush);
            // A one-pixel pen draws the right and bottom edges just outside the rectangle it is
            // given, so the frame is made one pixel smaller to stay within the widget.
            painter.drawRect(rect().adjusted(0, 0, -1, -1));
        }
    }

private:
    QRgb color_;
};

QString lineHeightHtml(const QString& text)
{
    // The text is escaped before its newlines become break tags; the other way round, the tags
    // would be escaped too and show as characters. It is also the last argument filled in, so a
    // "%1" inside a transcript stays as it is. The line height of 1.45 becomes 145 percent.
    return QStringLiteral("<p style=\"line-height:%1%; margin:0\">%2</p>")
        .arg(int(std::round(kLineHeight * 100)))
        .arg(text.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>")));
}

QCoro::Task<void> askVoiceModelsDownload(QPointer<QWidget> context, QPointer<AppState> state, ChatMessage message,
                                         std::function<void()> onOpened, std::int64_t bytes, QString package)
{
    if (!context || !state) co_return;
    auto asking = showVoiceModelsDialog(context, *state, bytes, package);
    const std::optional<bool> answer = co_await std::move(asking);
    // The dialog may have been open for long, so both pointers are tested again. No answer ends
    // the matter silently, while an explicit "later" leads to the note below.
    if (!context || !state || !answer) co_return;
    if (!*answer) {
        fireAndForget(showVeradSnackBar(context, voiceTranscriptionText(*state, QStringLiteral("modelsWaiting")), QString(),
                                        state->clock()),
                      "the speech models' note");
        co_return;
    }
    VoiceFeature* feature = VoiceFeature::of(*state);
    if (!feature || !feature->services().channel) co_return;
    QVariant confirmed;
    try {
        auto confirming = feature->services().channel->invoke(QStringLiteral("confirmModelsDownload"));
        confirmed = co_await std::move(confirming);
    } catch (const VoiceChannelError&) {
        co_return; // the platform refused the download: the menu offers the conversion again
    } catch (const MissingPluginError&) {
        co_return;
    }
    // The type is tested as well as the value because QVariant converts: the string "true" would
    // pass toBool() alone. An empty reply also ends here.
    if (confirmed.typeId() != QMetaType::Bool || !confirmed.toBool()) co_return;
    if (!context || !state) co_return;
    // This goes through the full entry, not straight to the store, so the message, the page and
    // the session are all checked anew. If models are still reported missing, the dialog is opened
    // again.
    auto again = transcribeVoiceWithModelConsent(context, *state, std::move(message), std::move(onOpened));
    co_await std::move(again);
}

} // namespace

QString voiceTranscriptionText(AppLanguage language, const QString& key)
{
    // Read on the first call and kept for the rest of the process, so later calls cost no file
    // access.
    static const NineLanguageTable table = readNineLanguageTable(QStringLiteral("voice_transcription_text.json"));
    // The table holds English, Japanese and Chinese; the others read English, except in a key that has
    // all nine languages.
    const bool nine = table.value(key).size() == qsizetype(allAppLanguages.size());
    // For a key with three entries, Japanese stays Japanese and a language outside the three
    // becomes English. For a key with an entry for each app language, the requested language is
    // kept.
    const AppLanguage shown = nine || language == AppLanguage::ja || language == AppLanguage::zh ? language : AppLanguage::en;
    return nineLanguageText(table, shown, key);
}

QString voiceTranscriptionText(const AppState& state, const QString& key)
{
    return voiceTranscriptionText(state.config().language(), key);
}

std::int64_t voiceModelsMegabytes(std::int64_t bytes)
{
    // The unit is 1024 × 1024 bytes. 1,572,864 bytes are 1.5 units and round to 2; 400,000 bytes
    // round to 0 and are raised to 1, so the dialog doesn't speak of 0 MB.
    return std::max<std::int64_t>(1, std::llround(double(bytes) / 1'048'576.0));
}

QCoro::Task<std::optional<bool>> showVoiceModelsDialog(QWidget* context, const AppState& state, std::int64_t bytes,
                                                       QString package)
{
    const QString title =
        voiceTranscriptionText(state, package.isEmpty() ? QStringLiteral("modelsTitle") : QStringLiteral("modelsInstallTitle"));
    auto* dialog = new VeradContentDialog(context, title, QStringLiteral("voice-models-download"));
    const VeradAppTheme& theme = VeradThemeScope::of(context);
    const QString size = QString::number(voiceModelsMegabytes(bytes));
    // Models the system's package manager installs: the dialog says how, with no download to start.
    const QString text = package.isEmpty()
                             ? voiceTranscriptionText(state, QStringLiteral("modelsBody")).replace(QStringLiteral("{size}"), size)
                             : voiceTranscriptionText(state, QStringLiteral("modelsInstall"))
                                   .replace(QStringLiteral("{size}"), size)
                                   .replace(QStringLiteral("{package}"), package);
    auto* body = new QLabel(text);
    body->setObjectName(QStringLiteral("voice-models-body"));
    body->setWordWrap(true);
    body->setFont(theme.textTheme[VeradTextRole::bodyMedium].font());
    veradSetTextColor(body, theme.tokens.inkSecondary);
    dialog->setContent(body);
    if (!package.isEmpty()) {
        QPushButton* close = dialog->addAction(voiceTranscriptionText(state, QStringLiteral("modelsClose")),
                                               QStringLiteral("voice-models-close"), true);
        // Dismissed without a value, in contrast to the two buttons further down, which pass false
        // or true.
        QObject::connect(close, &QPushButton::clicked, dialog, [dialog] { dialog->dismiss(); });
        auto showing = VeradOverlayHost::of(context)->open(dialog);
        (void)co_await std::move(showing);
        // There is nothing to confirm in this case: an empty answer makes askVoiceModelsDownload()
        // stop before it shows the note or calls the platform.
        co_return std::nullopt;
    }
    QPushButton* later = dialog->addAction(voiceTranscriptionText(state, QStringLiteral("modelsLater")),
                                           QStringLiteral("voice-models-later"), false);
    QPushButton* now = dialog->addAction(voiceTranscriptionText(state, QStringLiteral("modelsNow")),
                                         QStringLiteral("voice-models-now"), true);
    QObject::connect(later, &QPushButton::clicked, dialog, [dialog] { dialog->dismiss(false); });
    QObject::connect(now, &QPushButton::clicked, dialog, [dialog] { dialog->dismiss(true); });
    auto opening = VeradOverlayHost::of(context)->open(dialog);
    const VeradOverlay::Result result = co_await std::move(opening);
    // Closing the dialog by other means than the two buttons must not read as "later", so a
    // missing or non-boolean result stays an empty answer rather than false.
    if (!result || result->typeId() != QMetaType::Bool) co_return std::nullopt;
    co_return result->toBool();
}

QCoro::Task<void> transcribeVoiceWithModelConsent(QWidget* context, AppState& state, ChatMessage message,
                                                  std::function<void()> onOpened)
{
    const QPointer<QWidget> page(context);
    const QPointer<AppState> live(&state);
    // A null or deleted context makes this false, which in turn makes the request's own check
    // fail.
    auto routeIsCurrent = [page] { return page && voicePageIsTop(page); };
    // Copies message and onOpened, as both are moved into the call below and are needed again if
    // the user agrees to a download.
    auto onModelsNeeded = [page, live, message, onOpened](const VoiceModelsNeedDownload& needed) {
        if (!page) return;
        // The callback has to return at once, so the dialog runs as a task of its own. The size
        // and the package are taken out of needed here because it is just a reference to the
        // caller's object.
        fireAndForget(askVoiceModelsDownload(page, live, message, onOpened, needed.bytes(), needed.package()),
                      "the speech models' consent");
    };
    auto transcribing = transcribeVoiceMessage(state, std::move(message), std::move(onModelsNeeded), std::move(onOpened),
                                               std::move(routeIsCurrent));
    co_await std::move(transcribing);
}

VoiceTranscriptText::VoiceTranscriptText(AppState& state, ChatMessage message, QRgb color, std::function<void()> onOpened,
                                         QWidget* parent)
    : QWidget(parent), state_(&state), message_(std::move(message)), color_(color), onOpened_(std::move(onOpened))
{
    setObjectName(QStringLiteral("voice-transcript-") + message_.id);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(0);
    // Lock, foreground and session changes arrive through the app state and transcription progress
    // through the store, so the line listens to both. Having this as the context ends both
    // subscriptions with the widget.
    state.whenChanged(allStateSlices, this, [this] { refresh(); });
    if (VoiceFeature* feature = VoiceFeature::of(state))
        connect(&feature->transcripts(), &VoiceTranscriptStore::changed, this, [this] { refresh(); });
    refresh();
}

VoiceTranscriptText::~VoiceTranscriptText() = default;

void VoiceTranscriptText::setColor(QRgb color)
{
    if (color == color_) return;
    color_ = color;
    // The row's widgets took their colour when they were made. Forgetting what is shown makes a
    // visible row differ from it, so refresh() builds the row again in the new colour.
    shown_ = Shown::nothing;
    refresh();
}

void VoiceTranscriptText::clearContent()
{
    // Deletion is deferred because a tap on the retry row can lead back here through the store's
    // change signal, while the button is still emitting its click.
    if (content_) content_->deleteLater();
    content_ = nullptr;
}

void VoiceTranscriptText::refresh()
{
    Shown next = Shown::nothing;
    QString text;
    VoiceFeature* feature = state_ ? VoiceFeature::of(*state_) : nullptr;
    if (feature && state_->lock().foreground && !state_->locked() && canTranscribeVoiceMessage(message_)) {
        bool expired = false;
        if (message_.burnAfterRead && feature->services().readDeleteDeadline) {
            const std::optional<Timestamp> deadline = feature->services().readDeleteDeadline(message_.id);
            expired = deadline && deadline->micros() < state_->clock().now().micros();
        }
        // An expired read-once message isn't looked up at all. For others the content key goes
        // along with the id, so the entry asked for belongs to this content and not merely to this
        // message id.
        const std::optional<StoredVoiceTranscript> entry =
            expired ? std::nullopt : feature->transcripts().lookup(message_.id, voiceMessageContentKey(message_));
        if (entry && !entry->hidden) {
            // Loading is tested before failure, so an entry with both flags set shows the ring and
            // offers no second attempt. An entry without either flag and without text shows
            // nothing.
            if (entry->loading) next = Shown::loading;
            else if (entry->failed) next = Shown::retry;
            else if (entry->text) {
                next = Shown::text;
                text = *entry->text;
            }
        }
    }
    // Runs on each app state change, most of which don't concern this message. Building the row
    // again regardless would lose the user's text selection.
    if (next == shown_ && text == shownText_) return;
    shown_ = next;
    shownText_ = text;
    clearContent();
    setVisible(next != Shown::nothing);
    if (next == Shown::nothing) return;
    auto* row = new QWidget(this);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(next == Shown::loading ? 7 : 6);
    if (next == Shown::loading) {
        line->addWidget(new LoadingRing(color_, row));
        auto* label = new QLabel(voiceTranscriptionText(*state_, QStringLiteral("loading")), row);
        QFont font = label->font();
        font.setPixelSize(12);
        label->setFont(font);
        veradSetTextColor(label, color_);
        line->addWidget(label);
        line->addStretch();
    } else if (next == Shown::retry) {
        auto* retry = new RetryRow(voiceTranscriptionText(*state_, QStringLiteral("retry")), color_, row);
        retry->setObjectName(QStringLiteral("voice-transcript-retry"));
        connect(retry, &QAbstractButton::clicked, this, [this] {
            if (!state_) return;
            // The line itself is the context, so the attempt is tied to it: once the line is
            // deleted, the page pointer is null and the request is no longer current.
            fireAndForget(transcribeVoiceWithModelConsent(this, *state_, message_, onOpened_), "a voice transcription");
        });
        line->addWidget(retry);
        line->addStretch();
    } else {
        auto* label = new QLabel(row);
        label->setObjectName(QStringLiteral("voice-transcript-body"));
        label->setTextFormat(Qt::RichText);
        label->setText(lineHeightHtml(text));
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        // Gives a screen reader the plain transcript instead of the marked-up text of the label.
        label->setAccessibleName(text);
        veradSetTextColor(label, color_);
        // The recogniser knows one language: a message in another one gets its best guess, said so here.
        auto* column = new QVBoxLayout;
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(3);
        column->addWidget(label);
        auto* note = new QLabel(voiceTranscriptionText(*state_, QStringLiteral("languageNote")), row);
        note->setObjectName(QStringLiteral("voice-transcript-language"));
        note->setWordWrap(true);
        QFont small = note->font();
        small.setPixelSize(11);
        note->setFont(small);
        // Same colour at seven tenths of its opacity: an alpha of 255 becomes 178. Multiplying
        // before dividing keeps the integer division from yielding 0.
        veradSetTextColor(note, qRgba(qRed(color_), qGreen(color_), qBlue(color_), qAlpha(color_) * 7 / 10));
        column->addWidget(note);
        line->addLayout(column, 1);
    }
    content_ = row;
    layout()->addWidget(row);
}

} // namespace kavo
