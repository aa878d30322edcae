// The conversation background chooser.
#include "appearance/views/conversation_background_sheet.h"

#include "appearance/views/verad_ink_text.h"
#include "base/async.h"
#include "base/errors.h"
#include "media/external_media_access.h"
#include "media/image_decode_width.h"
#include "session/chat_backgrounds.h"
#include "session/screen_context.h"
#include "settings/verad_settings_group.h"
#include "settings/verad_settings_icon.h"
#include "settings/verad_settings_row.h"
#include "texts/local_text.h"
#include "verad/delayed_spinner.h"
#include "verad/kavo_feedback.h"
#include "verad/verad_navigator.h"
#include "verad/verad_overlay_host.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_corner_radii.h"
#include "verad/verad_painted_button.h"

#include <QEvent>
#include <QImageReader>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace kavo {

namespace {

// Lets the user change or remove one conversation's background picture, inline in a page or in a
// bottom sheet over the window. A tap on a row starts a coroutine that sets busy_, stores or
// resets the picture, and then calls close() or leaves an error text. refresh() carries the stored
// path, busy_ and error_ into the widgets, and also runs when the watched state changes. A pick
// can outlast the sheet, so code after a wait checks a QPointer before it touches a member. In the
// modal form close() dismisses the overlay through a callback, which ends the waiting
// showConversationBackgroundSheet().
constexpr int kPreviewHeight = 160;
constexpr int kLargestDecodeWidth = 1440;

// One picture from the library through the platform's picker, under the media access guard.
QCoro::Task<std::optional<QString>> pickLibraryPicture(QWidget* context, AppState& state)
{
    const std::shared_ptr<ImagePicker> picker = state.devices().imagePicker;
    const QPointer<QWidget> parent(context);
    // The function holds its own share of the picker but only a QPointer to the widget: if the
    // widget goes before the guard calls it, the picker gets a null parent, not a dangling one.
    std::function<QCoro::Task<std::optional<QString>>()> pick = [picker, parent] { return picker->pickImage(parent.data()); };
    auto guarded = media::withExternalMediaAccess<std::optional<QString>>(state, std::move(pick));
    co_return co_await std::move(guarded);
}

} // namespace

// The current picture, 160 px tall and as wide as the sheet, cropped to fill; nothing for a file that
// cannot be read.
class ConversationBackgroundSheet::Preview final : public QWidget {
public:
    Preview()
    {
        setObjectName(QStringLiteral("background-preview"));
        setFixedHeight(kPreviewHeight);
        veradHideFromAccessibility(this);
    }
    void display(std::optional<QString> path)
    {
        // An unchanged path at an unchanged width keeps the decoded image, so repeated calls from
        // refresh() do not read the file again.
        if (path == path_ && decodedFor_ == width()) return;
        path_ = std::move(path);
        image_ = QImage();
        decodedFor_ = width();
        if (path_) {
            QImageReader reader(*path_);
            reader.setAutoTransform(true);
            const QSize size = reader.size();
            const int decodeWidth = std::min(kLargestDecodeWidth, imageDecodeWidth(this, std::max(width(), 1), kLargestDecodeWidth));
            // Only shrinks: with a decode width of 1440, a 4000 x 3000 picture is read as 1440 x
            // 1080, and one 800 px wide is read as it is. The height stays at least 1 so that a
            // very flat picture keeps a valid size.
            if (size.isValid() && size.width() > decodeWidth)
                reader.setScaledSize(QSize(decodeWidth, std::max(1, size.height() * decodeWidth / size.width())));
            image_ = reader.read();
        }
        setVisible(path_.has_value());
        update();
    }
    [[nodiscard]] bool pictureShown() const { return !image_.isNull(); }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        // Small changes in width only rescale the held image in paintEvent(). An image decoded at
        // 400 px is kept up to a width of 464 and decoded again at 465.
        if (path_ && std::abs(decodedFor_ - width()) > 64) {
            const std::optional<QString> path = path_;
            path_.reset();
            display(path);
        }
    }
    void paintEvent(QPaintEvent*) override
    {
        if (image_.isNull()) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), 12, 12);
        painter.setClipPath(clip);
        // The image fills both sides and the negative offset centres the overflow: 1440 x 1080 in
        // a 400 x 160 box becomes 400 x 300 at y = -70, which cuts 70 px each from top and bottom.
        const QSizeF shown = QSizeF(image_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
        const QRectF target(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
        painter.drawImage(target, image_);
    }

private:
    std::optional<QString> path_;
    QImage image_;
    int decodedFor_ = -1;
};

ConversationBackgroundSheet::ConversationBackgroundSheet(const ScreenContext& context, Contact contact, bool inlineShown,
                                                         BackgroundPickers pickers, std::function<void(std::optional<QString>)> onClose,
                                                         QWidget* parent)
    : QWidget(parent), context_(context), contact_(std::move(contact)), inline_(inlineShown), pickers_(std::move(pickers)),
      onClose_(std::move(onClose)), preview_(new Preview), spinner_(new DelayedSpinner(context.clock)),
      errorLine_(new VeradInkText(QString(), 14, QFont::Normal, VeradInk::danger, true))
{
    setObjectName(QStringLiteral("conversation-background-sheet"));
    // Only the library has a fallback; without takePhoto, a tap on the camera row ends in the
    // error line.
    if (!pickers_.choosePicture) pickers_.choosePicture = pickLibraryPicture;
    const LocalText& t = context_.state.t();
    const auto choice = [this, &t](VeradGlyph glyph, const char* text, const char* key, Source source) {
        VeradSettingsRowOptions options;
        options.leading = new VeradSettingsIcon(glyph);
        options.title = t.call(QString::fromLatin1(text));
        options.key = QString::fromLatin1(key);
        options.onTap = [this, source] { fireAndForget(chooseBackground(source), "the chat background pick"); };
        return new VeradSettingsRow(std::move(options));
    };
    camera_ = choice(VeradGlyph::camera, "takePhoto", "background-camera", Source::camera);
    gallery_ = choice(VeradGlyph::image, "chooseChatBackground", "background-gallery", Source::library);
    VeradSettingsRowOptions reset;
    reset.leading = new VeradSettingsIcon(VeradGlyph::refresh, VeradSettingsTone::neutral);
    reset.title = t.call(QStringLiteral("removeChatBackground"));
    reset.key = QStringLiteral("background-reset");
    reset.onTap = [this] { fireAndForget(resetBackground(), "the chat background reset"); };
    reset_ = new VeradSettingsRow(std::move(reset));
    errorLine_->setObjectName(QStringLiteral("background-error"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(inline_ ? 0 : 20, inline_ ? 0 : 12, inline_ ? 0 : 20, inline_ ? 0 : 20);
    column->setSpacing(14);
    if (!inline_) {
        auto* title = new VeradInkText(t.call(QStringLiteral("chatBackground")), 18, QFont::DemiBold);
        title->setObjectName(QStringLiteral("background-title"));
        column->addWidget(title);
    }
    column->addWidget(preview_);
    column->addWidget(new VeradSettingsGroup({camera_, gallery_}));
    column->addWidget(spinner_, 0, Qt::AlignHCenter);
    column->addWidget(errorLine_);
    column->addWidget(reset_);
    column->addStretch(1);
    context_.state.whenChanged(StateSlice::session | StateSlice::config | StateSlice::appearance, this, [this] { refresh(); });
    refresh();
}

bool ConversationBackgroundSheet::previewShown() const { return preview_->pictureShown(); }

void ConversationBackgroundSheet::refresh()
{
    const std::optional<QString> path = chatBackgroundPathFor(context_.state, contact_.id);
    preview_->display(path);
    // The camera and gallery rows stay enabled while busy; the busy_ check in chooseBackground()
    // ignores their taps.
    reset_->setVisible(path.has_value());
    reset_->setEnabled(!busy_);
    spinner_->setVisible(busy_);
    errorLine_->setText(error_.value_or(QString()));
    errorLine_->setVisible(error_.has_value());
}

void ConversationBackgroundSheet::close(std::optional<QString> result)
{
    // From here on chooseBackground() and resetBackground() return at once, so a late tap starts
    // nothing.
    closed_ = true;
    // The inline form never passes on a result, and pops its page only when no callback was given.
    if (onClose_) onClose_(inline_ ? std::nullopt : std::move(result));
    else if (inline_) context_.navigator.pop();
}

QCoro::Task<void> ConversationBackgroundSheet::chooseBackground(Source source)
{
    if (busy_ || closed_) co_return;
    AppState& state = context_.state;
    const QPointer<ConversationBackgroundSheet> self(this);
    // Token, user and peer id are copied into the coroutine's frame before the first wait: the
    // first two to compare with the session found afterwards, the peer id because contact_ goes
    // with the sheet while storing may still be running.
    const std::optional<QString> token = state.session().token;
    const std::optional<QString> userId = state.session().user ? std::optional<QString>(state.session().user->id) : std::nullopt;
    const QString peerId = contact_.id;
    busy_ = true;
    error_.reset();
    refresh();
    try {
        std::optional<QString> picked;
        if (source == Source::camera) {
            if (!pickers_.takePhoto) throw StateError("The camera is unavailable");
            auto taking = pickers_.takePhoto(this, state);
            const std::optional<PickedMediaFile> photo = co_await std::move(taking);
            // A cancelled photo leaves picked empty; nothing is stored and the sheet becomes idle
            // again without an error.
            if (photo) picked = photo->path;
        } else {
            auto choosing = pickers_.choosePicture(this, state);
            picked = co_await std::move(choosing);
        }
        const std::optional<QString> nowUser =
            state.session().user ? std::optional<QString>(state.session().user->id) : std::nullopt;
        // A pick that came back into another session, another account or a locked app stores nothing.
        const bool stillOurs = self && state.session().token == token && nowUser == userId && !state.locked();
        ChatBackgroundFiles* files = state.features().chatBackgroundFiles;
        if (picked && stillOurs && files) {
            auto storing = setChatBackgroundFor(state, *files, peerId, *picked);
            co_await std::move(storing);
            // The sheet or the session can also end during the storing, so both are checked again.
            // If only the token has changed, the sheet stays open and becomes idle.
            if (self && state.session().token == token) {
                KavoFeedback::success(state.devices());
                // busy_ is cleared before close() and no member is touched after it, since the
                // callback may lead to the sheet's destruction.
                self->busy_ = false;
                self->close(QStringLiteral("chatBackgroundUpdated"));
                co_return;
            }
        }
    } catch (const std::exception& failure) {
        if (self) self->error_ = state.t().error(failure);
    }
    if (!self) co_return;
    self->busy_ = false;
    self->refresh();
}

QCoro::Task<void> ConversationBackgroundSheet::resetBackground()
{
    if (busy_ || closed_) co_return;
    AppState& state = context_.state;
    const QPointer<ConversationBackgroundSheet> self(this);
    busy_ = true;
    error_.reset();
    refresh();
    try {
        ChatBackgroundFiles* files = state.features().chatBackgroundFiles;
        if (!files) throw StateError("Chat backgrounds are unavailable");
        // Nothing is awaited before this call, so unlike chooseBackground() it needs no comparison
        // of token and user with earlier copies.
        resetChatBackgroundFor(state, *files, contact_.id);
        busy_ = false;
        close(QStringLiteral("chatBackgroundRemoved"));
        co_return;
    } catch (const std::exception& failure) {
        error_ = state.t().error(failure);
    }
    busy_ = false;
    if (self) refresh();
}

namespace {

// The bottom sheet around the chooser: a surface card with a drag handle, as wide as the window up to 560 px.
class BackgroundSheetOverlay final : public VeradOverlay {
public:
    explicit BackgroundSheetOverlay(ConversationBackgroundSheet* sheet) : sheet_(sheet)
    {
        setObjectName(QStringLiteral("background-sheet-overlay"));
        sheet_->setParent(this);
        sheet_->installEventFilter(this);
    }
    [[nodiscard]] QRect panelRect() const override
    {
        const int width = std::min(560, this->width());
        QLayout* column = sheet_->layout();
        // Wrapped text makes the height depend on the width, so the layout is asked for its height
        // at the panel's own width where it supports that.
        const int content = column->hasHeightForWidth() ? column->totalHeightForWidth(width) : column->totalSizeHint().height();
        // 20 px go to the handle strip and at least 24 px of the window stay free above the panel.
        // Content of 300 px gives a 320 px panel; 700 px in a 600 px window is held to 576.
        const int height = std::min(this->height() - 24, content + 20);
        return {(this->width() - width) / 2, this->height() - height, width, height};
    }
    void layoutPanel() override { sheet_->setGeometry(panelRect().adjusted(0, 20, 0, 0)); }

protected:
    // The sheet grows and shrinks with its preview, busy line and error: the panel follows.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Showing or hiding a child posts a LayoutRequest to the sheet. The overlay paints the
        // panel itself, so without update() the background would keep its old size.
        if (watched == sheet_ && event->type() == QEvent::LayoutRequest) {
            layoutPanel();
            update();
        }
        return VeradOverlay::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent* event) override
    {
        VeradOverlay::paintEvent(event);
        const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF panel = panelRect();
        painter.fillPath(veradRoundedPath(panel, VeradCornerRadii(24, 24, 0, 0)), QColor::fromRgba(tokens.surface));
        QPainterPath handle;
        handle.addRoundedRect(QRectF(panel.center().x() - 18, panel.top() + 8, 36, 4), 2, 2);
        painter.fillPath(handle, QColor::fromRgba(tokens.line));
    }

private:
    ConversationBackgroundSheet* sheet_;
};

} // namespace

QCoro::Task<std::optional<QString>> showConversationBackgroundSheet(QWidget* from, ScreenContext context, Contact contact,
                                                                    BackgroundPickers pickers)
{
    VeradOverlayHost* host = VeradOverlayHost::of(from);
    // The callback needs the overlay, and the overlay's constructor needs the sheet. The shared
    // holder breaks this circle: it is empty when the callback is made and filled once the overlay
    // exists. Its QPointer turns a callback after the overlay's end into a no-op.
    auto holder = std::make_shared<QPointer<BackgroundSheetOverlay>>();
    auto* sheet = new ConversationBackgroundSheet(context, std::move(contact), false, std::move(pickers),
                                                  [holder](std::optional<QString> result) {
                                                      if (*holder) (*holder)->dismiss(result ? VeradOverlay::Result(QVariant(*result)) : std::nullopt);
                                                  });
    auto* overlay = new BackgroundSheetOverlay(sheet);
    *holder = overlay;
    auto opened = host->open(overlay);
    co_return co_await veradResultText(std::move(opened));
}

} // namespace kavo
