/*
 * Shows a message's text together with its translation, if one was requested for exactly that text
 * and language. A new source or a relevant state change leads to prepare, which compares a
 * signature of the situation with the last one and, if it differs, cancels the old request and
 * acquires a new one. The awaited outcome is accepted only while the generation counter still
 * matches. Then present derives a single display state from the fields and shows or hides the
 * parts, several of which are built when first needed.
 */
#include "translation/translation_ui.h"

#include "model/chat_message.h"
#include "session/app_state.h"
#include "settings/verad_settings_texts.h"
#include "texts/nine_language_table.h"
#include "translation/manual_translation.h"
#include "verad/verad_color.h"
#include "verad/verad_focus_ring.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_painted_button.h"
#include "verad/verad_scope.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_text_color.h"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kavo {

namespace {

constexpr const char* kAttributionAsset = ":/assets/translation/color-regular.png";
constexpr int kAttributionWidth = 130;

// Qt refuses a pixel size of zero or less, so a size of 0.4, which rounds to 0, becomes 1. Without
// a family the base font's stays.
QFont sizedFont(const QFont& base, double pixelSize, int weight, const std::optional<QString>& family)
{
    QFont font = base;
    font.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    font.setWeight(QFont::Weight(weight));
    if (family) font.setFamily(*family);
    return font;
}

// A plain text in the view's colour; wrapped, it asks for no more width than its longest line.
class ViewText final : public QLabel {
public:
    ViewText(std::function<QRgb(const VeradTokens&)> color, QFont font, QWidget* parent) : QLabel(parent), color_(std::move(color))
    {
        setFont(font);
        // Message text that looks like HTML is shown as typed; a label left to detect the format
        // would render it.
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        veradWatchScopes(this, [this] { recolor(); });
        recolor();
    }
    [[nodiscard]] QSize sizeHint() const override
    {
        const QMargins margins = contentsMargins();
        // Measured in a huge box without wrapping, so only line breaks in the text end a line:
        // "Hi" above "there" gives the width of "there".
        const int longest = fontMetrics().boundingRect(QRect(0, 0, 1 << 20, 1 << 20), Qt::AlignLeft, text()).width();
        const int width = longest + margins.left() + margins.right() + 1;
        return {width, heightForWidth(width)};
    }

private:
    void recolor()
    {
        veradSetTextColor(this, color_(VeradThemeScope::tokensOf(this)));
    }
    std::function<QRgb(const VeradTokens&)> color_;
};

void relabel(QAbstractButton* button, const QString& label)
{
    button->setText(label);
    button->setAccessibleName(label);
    button->setToolTip(label);
    button->updateGeometry();
}

// A compact text button in the view's colour, with an optional glyph before its label; the label is its
// accessible name, and Tab reaches it.
class ViewTextButton final : public VeradPaintedButton {
public:
    ViewTextButton(const QString& label, std::optional<VeradGlyph> glyph, double glyphSize, QFont font,
                   std::function<QRgb(const VeradTokens&)> color, QWidget* parent)
        : VeradPaintedButton(parent, 0.97), glyph_(glyph), glyphSize_(glyphSize), color_(std::move(color))
    {
        setFont(font);
        relabel(this, label);
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }
    [[nodiscard]] QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        // An 18 px glyph moves the label by 18 + 6 = 24; without a glyph the lead is 0. The sum
        // has to match the steps in paintButton, or the label would be cut or leave a gap.
        const double lead = glyph_ ? glyphSize_ + kGap : 0;
        const double height = std::max<double>(metrics.height(), glyph_ ? glyphSize_ : 0) + 2 * kPadY;
        return {int(std::ceil(kPadLeft + kPadRight + lead + metrics.horizontalAdvance(text()))), int(std::ceil(height))};
    }
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintButton(QPainter& painter) override
    {
        const QRgb ink = color_(VeradThemeScope::tokensOf(this));
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        QPainterPath shape;
        shape.addRoundedRect(box, 8, 8);
        if (isDown() || underMouse()) painter.fillPath(shape, QColor::fromRgba(veradWithAlpha(ink, isDown() ? 0.12 : 0.06)));
        double x = kPadLeft;
        if (glyph_) {
            painter.save();
            painter.translate(x, (height() - glyphSize_) / 2);
            paintVeradGlyph(painter, *glyph_, QSizeF(glyphSize_, glyphSize_), ink, devicePixelRatioF());
            painter.restore();
            x += glyphSize_ + kGap;
        }
        painter.setFont(font());
        painter.setPen(QColor::fromRgba(ink));
        painter.drawText(QRectF(x, 0, width() - x - kPadRight, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
        paintFocusRing(painter, shape);
    }

private:
    // The label starts near the text above it; the room on the left is the focus ring's.
    static constexpr double kPadLeft = kVeradFocusRingRoom;
    static constexpr double kPadRight = 6;
    static constexpr double kPadY = 4;
    static constexpr double kGap = 6;

    std::optional<VeradGlyph> glyph_;
    double glyphSize_;
    std::function<QRgb(const VeradTokens&)> color_;
};

// The engine's attribution: its picture fitted inside 130 px, on white.
class AttributionPicture final : public QWidget {
public:
    explicit AttributionPicture(QWidget* parent) : QWidget(parent)
    {
        // Asks for the size without decoding the picture. A picture of 520 by 80 would give a
        // height of 130 * 80 / 520 = 20; if the size cannot be read, the height is 24.
        const QSize full = QImageReader(QString::fromLatin1(kAttributionAsset)).size();
        const int height = full.isValid() && full.width() > 0 ? int(std::lround(double(kAttributionWidth) * full.height() / full.width())) : 24;
        setFixedSize(kAttributionWidth, height);
        setAccessibleName(translationAttributionText());
        setToolTip(translationAttributionText());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const double ratio = devicePixelRatioF();
        // Decoded at the first paint and again when the pixel ratio changes, as when the window
        // moves to another screen.
        if (image_.isNull() || ratio != ratio_) {
            ratio_ = ratio;
            QImageReader reader(QString::fromLatin1(kAttributionAsset));
            const QSize full = reader.size();
            // Scaled while decoding, and only downwards: at a ratio of 2 a picture wider than 260
            // pixels is reduced to fit. A smaller one is left to the drawing below.
            if (full.isValid() && full.width() > int(std::ceil(width() * ratio)))
                reader.setScaledSize(full.scaled(QSize(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio))), Qt::KeepAspectRatio));
            image_ = reader.read();
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath card;
        card.addRoundedRect(QRectF(rect()), 4, 4);
        painter.fillPath(card, Qt::white);
        if (image_.isNull()) return;
        const QSizeF fitted = QSizeF(image_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
        const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
        painter.drawImage(target, image_);
    }

private:
    QImage image_;
    double ratio_ = 0;
};

// A widget in the column with room above and below it.
QWidget* spaced(QWidget* content, int above, int below)
{
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, above, 0, below);
    layout->setSpacing(0);
    layout->addWidget(content, 0, Qt::AlignLeft);
    return holder;
}

} // namespace

QString manualTranslationText(AppLanguage language, const QString& key)
{
    // Read once, at the first call, and kept for the rest of the run.
    static const NineLanguageTable table = readNineLanguageTable(QStringLiteral("manual_translation_text.json"));
    return nineLanguageText(table, language, key);
}

QString translationAttributionText()
{
    return QStringLiteral("Translated on this device · Apertium");
}

bool translationPrivacyHidden(const AppState& state)
{
    // Being in the background is enough to hide the text, even when nothing is locked.
    return !state.lock().foreground || state.locked();
}

// Gathers the facts that decide whether a shown translation is still the right one; a difference
// makes the view start over. No signature means that the text is not to be translated now: nothing
// fitting was requested, the view is disabled or hidden, or the text is blank or over the limit.
std::optional<TranslationSignature> translationSignature(const AppState& state, const QString& sourceId, const QString& body,
                                                         bool disabled)
{
    if (state.disposed() || disabled || translationPrivacyHidden(state)) return std::nullopt;
    if (body.trimmed().isEmpty() || body.size() > OfflineTranslations::kTextLimit) return std::nullopt;
    const AppLanguage language = state.config().language();
    const auto request = state.translations().manualTranslations.constFind(sourceId);
    // A request counts only for the text and language it was made for, so an edited message or a
    // new application language falls back to the original.
    if (request == state.translations().manualTranslations.cend() || request->text != body || request->language != language)
        return std::nullopt;
    const std::optional<UserAccount>& user = state.session().user;
    return TranslationSignature{&state, sourceId, body, language, state.lockGeneration().current(),
                                state.sessionGeneration().current(), user ? user->id : QString(), request->sequence};
}

AutoTranslatedText::AutoTranslatedText(AppState& state, QString sourceId, QString body, bool disabled, TranslatedTextStyle style,
                                       QWidget* parent)
    : QWidget(parent), state_(&state), sourceId_(std::move(sourceId)), body_(std::move(body)), disabled_(disabled),
      style_(std::move(style)), column_(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("translated-text-") + sourceId_);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    text_ = new ViewText(style_.color, sizedFont(font(), style_.pixelSize, style_.weight, style_.family), this);
    text_->setObjectName(QStringLiteral("message-text-") + sourceId_);
    column_->addWidget(text_);
    // The text label has to exist by now because present writes to it, and prepare runs before
    // present, which reads the fields it sets.
    listenTo(state);
    prepare();
    present();
}

AutoTranslatedText::~AutoTranslatedText()
{
    // The withdrawal may end the awaited result at once: its answer is no longer this view's.
    ++generation_;
    if (request_) request_->cancel();
}

void AutoTranslatedText::setSource(AppState& state, QString sourceId, QString body, bool disabled)
{
    if (&state != state_) listenTo(state);
    state_ = &state;
    sourceId_ = std::move(sourceId);
    body_ = std::move(body);
    disabled_ = disabled;
    prepare();
    // Needed even when prepare finds the same signature: with no translation before or after, only
    // this call puts the new body on screen.
    present();
}

QString AutoTranslatedText::shownText() const
{
    return text_->text();
}

void AutoTranslatedText::listenTo(AppState& state)
{
    disconnect(listener_);
    listener_ = state.whenChanged(allStateSlices, this, [this] { stateChanged(); });
}

void AutoTranslatedText::stateChanged()
{
    // The listener hears all state slices; a change that touches neither privacy nor the signature
    // ends here, which keeps the running request and the reader's choice of original or
    // translation.
    if (translationPrivacyHidden(*state_) == privacyHidden_ &&
        translationSignature(*state_, sourceId_, body_, disabled_) == signature_)
        return;
    prepare();
    present();
}

void AutoTranslatedText::prepare()
{
    // Stored before the early return, since it can change alone: a message without a request has
    // no signature in the foreground or the background, yet its text must be hidden in the
    // background.
    privacyHidden_ = translationPrivacyHidden(*state_);
    std::optional<TranslationSignature> signature = translationSignature(*state_, sourceId_, body_, disabled_);
    if (signature == signature_) return;
    // First the generation: the withdrawal may end the old result at once.
    const std::uint64_t generation = ++generation_;
    if (request_) request_->cancel();
    request_.reset();
    // Hiding the view clears the signature, so going to the background also drops the request and
    // its outcome; on return the text is acquired anew.
    signature_ = std::move(signature);
    showOriginal_ = false;
    outcome_.reset();
    OfflineTranslations* translations = state_->features().translations;
    // Without a service, request_ stays empty and present shows the plain body.
    if (!signature_ || !translations) return;
    request_.emplace(translations->acquire(sourceId_, body_, appLanguageName(signature_->language)));
    // The coroutine gets a guarded pointer and the current generation instead of a plain this,
    // since the view may be deleted while it waits.
    fireAndForget(awaitOutcome(QPointer<AutoTranslatedText>(this), generation, request_->result()), "a translated text");
}

QCoro::Task<void> AutoTranslatedText::awaitOutcome(QPointer<AutoTranslatedText> self, std::uint64_t generation,
                                                   SharedTask<TranslationRequest::Result> result)
{
    Outcome outcome;
    try {
        outcome.text = co_await result.join();
    } catch (...) {
        // Any failure of the translation, the platform's missing translator among them, offers a retry.
        outcome.failed = true;
    }
    // The pointer is tested first, since the generation is read through it. If generation 3 is
    // waiting and a new signature has raised the counter to 4, the late answer for 3 is dropped.
    if (!self || self->generation_ != generation) co_return;
    self->outcome_ = std::move(outcome);
    self->present();
}

void AutoTranslatedText::present()
{
    // The order of the tests matters. Hidden comes first because a hidden view has no request
    // either and would otherwise pass for a plain body; the outcome is read only after it is known
    // to exist. A finished translation that is blank or equal to the body counts as none.
    Display display = Display::body;
    if (privacyHidden_) display = Display::hidden;
    else if (!request_) display = Display::body;
    else if (!outcome_) display = Display::loading;
    else if (outcome_->failed || request_->busy()) display = Display::retry;
    else if (outcome_->text && !outcome_->text->trimmed().isEmpty() && *outcome_->text != body_) display = Display::translated;
    else display = Display::none;
    display_ = display;

    const bool translated = display == Display::translated;
    // The translation is read only in the translated state, where it is known to exist; the
    // loading, retry and none states keep the body visible.
    text_->setText(translated && !showOriginal_ ? *outcome_->text : body_);
    text_->setVisible(display != Display::hidden);
    // The toggle has to exist before its button is relabelled and before attribution looks up its
    // place in the column.
    if (translated) {
        (void)toggle();
        relabel(toggleButton_, v71Text(*state_, showOriginal_ ? QStringLiteral("showTranslation") : QStringLiteral("showOriginal")));
        (void)attribution();
    }
    const auto show = [](QWidget* widget, bool visible) {
        // Parts that were not needed so far are still null and have nothing to hide.
        if (widget) widget->setVisible(visible);
    };
    show(toggle_, translated);
    show(attribution_, translated && !showOriginal_);
    if (display == Display::retry) (void)retryButton();
    show(retry_, display == Display::retry);
    if (display == Display::none) (void)noteRow(false);
    show(none_, display == Display::none);
    if (display == Display::loading) (void)noteRow(true);
    show(loading_, display == Display::loading);
    updateGeometry();
}

QWidget* AutoTranslatedText::toggle()
{
    if (toggle_) return toggle_;
    auto* button = new ViewTextButton(v71Text(*state_, QStringLiteral("showOriginal")), std::nullopt, 0,
                                      sizedFont(font(), 12, 500, std::nullopt), style_.color, nullptr);
    button->setObjectName(QStringLiteral("translation-toggle-") + sourceId_);
    connect(button, &QAbstractButton::clicked, this, [this] { toggleOriginal(); });
    toggleButton_ = button;
    toggle_ = spaced(button, 4, 4);
    column_->addWidget(toggle_);
    return toggle_;
}

QWidget* AutoTranslatedText::attribution()
{
    if (attribution_) return attribution_;
    auto* picture = new AttributionPicture(nullptr);
    picture->setObjectName(QStringLiteral("translation-attribution-") + sourceId_);
    attribution_ = spaced(picture, 4, 0);
    // Right under the toggle.
    column_->insertWidget(column_->indexOf(toggle_) + 1, attribution_);
    return attribution_;
}

QWidget* AutoTranslatedText::retryButton()
{
    if (retry_) return retry_;
    auto* button = new ViewTextButton(manualTranslationText(state_->config().language(), QStringLiteral("retry")), VeradGlyph::refresh,
                                      18, sizedFont(font(), 14, 500, std::nullopt), style_.color, nullptr);
    button->setObjectName(QStringLiteral("translation-retry-") + sourceId_);
    connect(button, &QAbstractButton::clicked, this, [this] { retry(); });
    retry_ = spaced(button, 4, 0);
    column_->addWidget(retry_);
    return retry_;
}

QWidget* AutoTranslatedText::noteRow(bool loading)
{
    // A reference to the member, so the assignment at the end fills loading_ or none_ and a second
    // call returns the existing row.
    QWidget*& slot = loading ? loading_ : none_;
    if (slot) return slot;
    auto* row = new QWidget;
    row->setObjectName((loading ? QStringLiteral("translation-loading-") : QStringLiteral("translation-none-")) + sourceId_);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(loading ? 8 : 6);
    auto* icon = new VeradGlyphIcon(loading ? VeradGlyph::translate : VeradGlyph::info, 14, style_.color(VeradThemeScope::tokensOf(this)), row);
    // The callback holds the icon and a copy of the colour function, and does not reach back to
    // the view.
    veradWatchScopes(icon, [icon, color = style_.color] { icon->setColor(color(VeradThemeScope::tokensOf(icon))); });
    line->addWidget(icon, 0, Qt::AlignTop);
    const QString text = manualTranslationText(state_->config().language(), loading ? QStringLiteral("loading") : QStringLiteral("none"));
    const QFont font = loading ? sizedFont(this->font(), style_.pixelSize, style_.weight, style_.family) : sizedFont(this->font(), 12, 400, std::nullopt);
    auto* label = new ViewText(style_.color, font, row);
    label->setText(text);
    line->addWidget(label, 1);
    // Screen readers read the note once, as one line.
    row->setAccessibleName(text);
    slot = spaced(row, 6, 0);
    column_->addWidget(slot);
    return slot;
}

void AutoTranslatedText::retry()
{
    // Starts nothing in the view itself: it begins again when a state change brings a new
    // signature, which leads prepare to acquire a new request.
    requestMessageTranslation(*state_, sourceId_, body_);
}

void AutoTranslatedText::toggleOriginal()
{
    // Only the shown side changes; the outcome is kept, so switching back needs no new
    // translation.
    showOriginal_ = !showOriginal_;
    present();
}

// A recalled message is passed as disabled, so it gets no signature and this view acquires no
// translation for it.
TranslatedMessageText::TranslatedMessageText(AppState& state, const ChatMessage& message, TranslatedTextStyle style, QWidget* parent)
    : AutoTranslatedText(state, message.id, message.body(), message.isRecalled(), std::move(style), parent)
{
}

} // namespace kavo
