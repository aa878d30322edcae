/*
 * Builds the tile for one attachment and carries a tap on it through to the page, application or
 * saved copy that shows it. The MIME type picks the tile's look in the constructor and the branch
 * taken in open(): pictures and videos get a page from viewerPage(), pushed by pushAndWait(),
 * while a file goes through openFile(). That one downloads a local copy under a lease, lets
 * socialFileRoad() choose what to do with it, and gives the lease back only after that step has
 * ended. Tiles can be destroyed while a coroutine waits, so the tile is held in a QPointer and
 * tested again after the wait. Errors end up in socialError() as long as the tile still exists.
 */
#include "social/social_attachment.h"
#include "verad/verad_focus_ring.h"

#include "base/errors.h"
#include "media/external_media_access.h"
#include "media/open_with_system_app.h"
#include "platform/share_sheet.h"
#include "session/app_state.h"
#include "social/circle_post_data.h"
#include "social/circle_viewers.h"
#include "social/social_controller.h"
#include "social/social_failures.h"
#include "social/social_image.h"
#include "social/social_media_cache.h"
#include "social/social_pages.h"
#include "verad/verad_dialogs.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_navigator.h"
#include "verad/verad_page_header.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_tokens.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace kavo {

// Creates the viewers on the first call and keeps them in the state's tables, so later calls for
// the same AppState get the same object. The reference stays valid only while that table entry is
// held.
CircleViewers& CircleViewers::of(AppState& state)
{
    std::shared_ptr<CircleViewers>& held = state.tables().circleViewers;
    if (!held) held = std::make_shared<CircleViewers>();
    return *held;
}

namespace {

QString textOf(const Json& item, const char* key) { return socialTextMember(item, key).value_or(QString()); }

// A file name in at most two lines of the width: broken at word boundaries (or anywhere in a long word),
// and when it needs more, the rest elided in its middle on the second line, so the extension stays in sight.
QString twoLineName(const QString& name, const QFont& font, int width)
{
    // With no width yet, or no name, there is nothing to break, and the name comes back as it was.
    if (width <= 0 || name.isEmpty()) return name;
    QTextLayout layout(name, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine first = layout.createLine();
    // The cut starts at the full length, so a layout that yields no line falls through to
    // returning the whole name.
    int cut = int(name.size());
    if (first.isValid()) {
        first.setLineWidth(width);
        // The cut is the index just past the first line. If 18 of 30 characters fit, cut is 18 and
        // characters 18 to 29 go to the second line; if all 30 fit, cut equals the size and the
        // name is returned unbroken.
        cut = first.textStart() + first.textLength();
    }
    layout.endLayout();
    if (cut <= 0 || cut >= name.size()) return name;
    const QString rest = name.mid(cut).trimmed();
    if (rest.isEmpty()) return name;
    // Both halves are trimmed because the break may leave a space at either side of it. Only the
    // second half is elided, and in its middle, so its end survives.
    return name.left(cut).trimmed() + QLatin1Char('\n') + QFontMetrics(font).elidedText(rest, Qt::ElideMiddle, width);
}

// The name a copy is saved under: the base name without characters a file system refuses.
QString safeFileName(const QString& name)
{
    // Taking the last path component first drops folders in the name: "a/b:c.pdf" becomes
    // "b:c.pdf", and the loop then makes it "b_c.pdf". A name ending in a slash has an empty last
    // component and falls back to "media" below.
    QString safe = QFileInfo(name).fileName();
    for (QChar& c : safe)
        if (c.unicode() < 0x20 || QStringLiteral("\\/:*?\"<>|").contains(c)) c = QLatin1Char('_');
    safe = safe.trimmed();
    // The dot names mean folders to a file system, so they are replaced like an empty name.
    return safe.isEmpty() || safe == u"." || safe == u".." ? QStringLiteral("media") : safe;
}

// The picture with pan (drag) and zoom (wheel, + and -), centred and fitted at first.
class PictureZoom final : public QWidget {
public:
    PictureZoom(SocialController& social, const QString& mediaId, QWidget* parent) : QWidget(parent), social_(social)
    {
        // Strong focus lets the widget take the keyboard, without which the + and - keys would not
        // reach keyPressEvent().
        setObjectName(QStringLiteral("circle-picture-zoom"));
        setFocusPolicy(Qt::StrongFocus);
        image_ = new SocialImage(social, mediaId, std::nullopt, std::nullopt, false, this);
        // The picture is hidden when the hub's content stops being visible, and the same test runs
        // once below because no signal announces the state at construction.
        connect(&social_, &SocialController::changed, this, [this] { image_->setVisible(social_.contentVisible()); });
        image_->setVisible(social_.contentVisible());
    }
    [[nodiscard]] double scale() const { return scale_; }

protected:
    void resizeEvent(QResizeEvent*) override { arrange(); }
    void wheelEvent(QWheelEvent* event) override
    {
        zoom(event->angleDelta().y() > 0 ? 1.25 : 0.8);
        event->accept();
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        // The equals key counts as plus, since on many layouts plus is that key with Shift.
        if (event->key() == Qt::Key_Plus || event->key() == Qt::Key_Equal) zoom(1.25);
        else if (event->key() == Qt::Key_Minus) zoom(0.8);
        else QWidget::keyPressEvent(event);
    }
    void mousePressEvent(QMouseEvent* event) override { last_ = event->position(); }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        // Moves arrive only while a button is held, as mouse tracking is off by default. Adding
        // the step since the last position, not since the press, keeps the pan right when the zoom
        // changes in mid-drag.
        offset_ += event->position() - last_;
        last_ = event->position();
        arrange();
    }

private:
    void zoom(double factor)
    {
        // The scale is relative to the fitted size, so 1 means just fitting and 8 is the largest.
        // From 1, nine steps of 1.25 give about 7.45 and the tenth would give 9.31, which is
        // clamped to 8.
        scale_ = std::clamp(scale_ * factor, 1.0, 8.0);
        // The clamp yields exactly 1.0 at the lower end, so the comparison is reliable there, and
        // zooming fully out brings a panned picture back to the centre.
        if (scale_ == 1.0) offset_ = {};
        arrange();
    }
    // Works out the child's geometry afresh from scale_ and offset_, so it must run after either
    // of them or the widget's size changes. An 800 by 600 picture in a 400 by 400 widget is fitted
    // to 400 by 300; at scale 2 it is 800 by 600 with its top left at (-200, -100), and the parent
    // clips what lies outside.
    void arrange()
    {
        QSizeF picture = image_->picture().isNull() ? QSizeF(size()) : QSizeF(image_->picture().size());
        // An empty size has no aspect ratio to keep, so a square stands in for it.
        if (picture.isEmpty()) picture = QSizeF(1, 1);
        const QSizeF fitted = picture.scaled(QSizeF(size()), Qt::KeepAspectRatio) * scale_;
        const QPointF centre = QRectF(rect()).center() + offset_;
        image_->setGeometry(QRectF(centre - QPointF(fitted.width() / 2, fitted.height() / 2), fitted).toRect());
    }

    SocialController& social_;
    SocialImage* image_;
    double scale_ = 1;
    QPointF offset_;
    QPointF last_;
};

// The round play badge over a video's tile.
class PlayBadge final : public QWidget {
public:
    explicit PlayBadge(QWidget* parent) : QWidget(parent)
    {
        setFixedSize(44, 44);
        // Clicks on the badge pass through to the tile beneath, which opens the video.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 140));
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        QPainterPath triangle;
        // The corners average to (22, 22), the centre of the 44 pixel badge, so the triangle looks
        // centred although its box lies to the right.
        triangle.moveTo(17, 13);
        triangle.lineTo(32, 22);
        triangle.lineTo(17, 31);
        triangle.closeSubpath();
        painter.fillPath(triangle, Qt::white);
    }
};

// A full page with a back bar over content that shows only while the hub's content is visible.
QWidget* viewerPage(SocialController& social, const QString& key, const QString& title, bool dark,
                    std::function<QWidget*(QWidget* page)> content)
{
    auto* page = new QWidget;
    page->setObjectName(key);
    if (dark) {
        page->setAutoFillBackground(true);
        QPalette palette = page->palette();
        palette.setColor(QPalette::Window, Qt::black);
        page->setPalette(palette);
    }
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new VeradPageHeader(title, {}, VeradPageHeader::tr("Back"), page));
    auto* holder = new QWidget(page);
    auto* holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(holder, 1);
    // Runs at once and again on each change of the hub. Hiding deletes the content instead of
    // covering it, and showing calls the content function anew, so that function must be callable
    // repeatedly and own what it captures. A null result leaves just the header, and the next
    // change tries again.
    auto rebuild = [&social, holder, holderLayout, content] {
        const bool shown = social.contentVisible();
        QWidget* current = holderLayout->count() ? holderLayout->itemAt(0)->widget() : nullptr;
        if (shown && !current) {
            if (QWidget* made = content(holder)) holderLayout->addWidget(made);
        } else if (!shown && current) {
            delete current;
        }
    };
    // The page is the connection's context, so the lambda and its raw holder pointers are dropped
    // when the page is destroyed.
    QObject::connect(&social, &SocialController::changed, page, rebuild);
    rebuild();
    return page;
}

// Takes over the page: it goes to the navigator, or is deleted here when there is none, so the
// caller must not use it afterwards. The await ends when the navigator's push task does.
QCoro::Task<void> pushAndWait(QWidget* from, QWidget* page, QString name)
{
    VeradNavigator* navigator = VeradNavigator::of(from);
    if (!navigator) {
        delete page;
        throw StateError("No navigator to open the attachment on");
    }
    auto pushed = navigator->pushPage(page, std::move(name));
    (void)co_await std::move(pushed);
}

QCoro::Task<void> offerCopy(QPointer<QWidget> tile, std::shared_ptr<ShareSheet> sheet, QString path, QString mime, QString name)
{
    // There is a single choice, so any pick means saving a copy and its key is not compared.
    std::vector<VeradSheetChoice> choices{{QStringLiteral("social-save-copy"), QStringLiteral("Save a copy…")}};
    auto asking = showVeradSheet(tile, name, std::move(choices), QStringLiteral("social-file-sheet"));
    const std::optional<QString> picked = co_await std::move(asking);
    // The sheet may have outlived the tile, and the tile is needed below for the window and the
    // anchor.
    if (!tile || !picked) co_return;
    SharedFileRequest request;
    request.path = std::move(path);
    request.mimeType = mime.isEmpty() ? QStringLiteral("application/octet-stream") : mime;
    request.fileName = safeFileName(name);
    const QRect anchor(tile->mapToGlobal(QPoint(0, 0)), tile->size());
    auto sharing = sheet->shareFile(tile->window(), anchor, std::move(request));
    co_await std::move(sharing);
}

QCoro::Task<void> openFile(QPointer<SocialAttachment> tile, SocialController& social, Json attachment)
{
    AppState& state = social.appState();
    const QString name = textOf(attachment, "name");
    const QString token = state.session().token.value_or(QString());
    // The lease lives outside the try block so that it can be released after success and failure
    // alike. It stays null when the download fails.
    std::shared_ptr<SocialMediaLease> lease;
    bool external = false;
    std::exception_ptr failure;
    try {
        const QString url = social.mediaUrl(textOf(attachment, "id"));
        auto loading = social.mediaCache().load(token, url, socialExtension(name));
        lease = co_await std::move(loading);
        // The download may have taken long; a file is not opened once the tile is gone or the hub
        // has left the foreground.
        if (tile && social.active()) {
            const QString path = lease->file();
            switch (socialFileRoad(path)) {
            case SocialFileRoad::reader: {
                const auto reader = CircleViewers::of(state).document;
                QWidget* page = viewerPage(social, QStringLiteral("circle-document-page"), name, false,
                                           [&state, reader, name, path](QWidget*) -> QWidget* {
                                               return reader ? reader(state, name, path) : nullptr;
                                           });
                auto reading = pushAndWait(tile, page, QStringLiteral("circle-document"));
                co_await std::move(reading);
                break;
            }
            case SocialFileRoad::systemApp: {
                // This lambda is itself a coroutine, and its captures live in the closure, not in
                // the coroutine's frame. Keeping it in the named local launch makes them last
                // until the await below is over.
                std::function<QCoro::Task<bool>()> launch = [path, launcher = state.devices().urlLauncher]() -> QCoro::Task<bool> {
                    co_return media::openWithSystemApp(*launcher, path);
                };
                auto opening = media::withExternalMediaAccess<bool>(state, launch);
                // Remembers whether the system application took the file, which the release
                // further down has to be told.
                external = co_await std::move(opening);
                break;
            }
            case SocialFileRoad::saveCopy: {
                auto offering = offerCopy(tile.data(), state.devices().shareSheet, path, textOf(attachment, "mime"), name.isEmpty() ? QStringLiteral("media") : name);
                co_await std::move(offering);
                break;
            }
            }
        }
    } catch (...) {
        // A catch block cannot contain co_await, so the exception is kept and reported only after
        // the lease has been released.
        failure = std::current_exception();
    }
    if (lease) {
        auto releasing = lease->release(external);
        co_await std::move(releasing);
    }
    if (failure && tile) socialError(tile, state.clock(), failure);
}

} // namespace

// Judges by the local copy's extension, not by the attachment's name or MIME type. The reader is
// asked first and so wins for an extension both lists contain; one in neither list is offered as a
// copy.
SocialFileRoad socialFileRoad(const QString& localPath)
{
    const QString extension = socialExtension(QFileInfo(localPath).fileName());
    if (socialReaderExtension(extension)) return SocialFileRoad::reader;
    if (socialSystemOpenExtension(extension)) return SocialFileRoad::systemApp;
    return SocialFileRoad::saveCopy;
}

SocialAttachment::SocialAttachment(SocialController& social, Json attachment, QSize size, QWidget* parent)
    : QWidget(parent), social_(social), attachment_(std::move(attachment))
{
    const QString id = textOf(attachment_, "id");
    setObjectName(QStringLiteral("circle-attachment-") + id);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    const QString name = textOf(attachment_, "name");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const QString type = kind();
    const std::optional<int> hasPreview = socialSmallInteger(attachment_, "has_preview");
    // A video without a preview gets no image child; paintEvent() fills its background instead. A
    // missing has_preview is an empty optional, which never equals 1.
    if (type == u"image" || (type == u"video" && hasPreview == 1)) {
        auto* image = new SocialImage(social, id, size.width(), size.height(), true, this);
        // The press and release must reach the tile and not the image, or the tap would be lost.
        image->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(image);
    }
    if (type == u"video") {
        badge_ = new PlayBadge(this);
        badge_->setObjectName(QStringLiteral("circle-play-badge-") + id);
        badge_->raise();
    }
    if (type == u"file") {
        layout->setContentsMargins(12, 8, 12, 8);
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(new VeradGlyphIcon(VeradGlyph::file, 22, VeradThemeScope::tokensOf(this).inkSecondary, this));
        const QString shown = name.isEmpty() ? social.text(QStringLiteral("media")) : name;
        name_ = new SocialToneLabel(shown, &VeradTokens::ink, this);
        name_->setObjectName(QStringLiteral("circle-attachment-name-") + id);
        name_->setTextFormat(Qt::PlainText);
        // Laid out to the width the tile gives it (resizeEvent), whole in its tooltip and name.
        name_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        name_->setToolTip(shown);
        name_->setAccessibleName(shown);
        // The label's text is replaced by a broken or elided form, so the whole name is kept here
        // for the next resize to start from.
        name_->setProperty("fullName", shown);
        row->addWidget(name_, 1);
        layout->addLayout(row);
        setMaximumWidth(fileTileWidth);
    }
    setAccessibleName(name.isEmpty() ? social.text(QStringLiteral("media")) : name);
    if (type == u"file") setToolTip(accessibleName());
    // A file tile is capped at fileTileWidth: a requested 300 by 60 becomes 240 by 60, while
    // pictures and videos take the size as given.
    resize(type == u"file" ? QSize(std::min(size.width(), fileTileWidth), size.height()) : size);
}

// A missing or unknown MIME type counts as a file, so it is downloaded and judged by its
// extension.
QString SocialAttachment::kind() const
{
    const QString mime = textOf(attachment_, "mime");
    if (mime.startsWith(u"image/")) return QStringLiteral("image");
    if (mime.startsWith(u"video/")) return QStringLiteral("video");
    return QStringLiteral("file");
}

void SocialAttachment::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
    // The half pixel inset puts the one pixel outline on whole pixels instead of smearing it over
    // two.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QString type = kind();
    if (type == u"video") {
        QPainterPath shape;
        shape.addRoundedRect(box, 10, 10);
        painter.fillPath(shape, QColor::fromRgba(tokens.fillSubtle));
    } else if (type == u"file") {
        QPainterPath shape;
        shape.addRoundedRect(box, 10, 10);
        painter.setPen(QPen(QColor::fromRgba(tokens.line), 1));
        painter.drawPath(shape);
    }
    if (veradShowsFocusRing(this)) {
        painter.setPen(QPen(QColor::fromRgba(tokens.accent), 2));
        // Inset by one more so that the two pixel pen stays inside the widget.
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 10, 10);
    }
}

void SocialAttachment::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (name_) {
        // The layout has placed the label by now.
        layout()->activate();
        name_->setText(twoLineName(name_->property("fullName").toString(), name_->font(), name_->width()));
    }
    if (badge_) {
        badge_->move((width() - badge_->width()) / 2, (height() - badge_->height()) / 2);
        badge_->raise();
    }
}

void SocialAttachment::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the tile cancels the tap. The returned task is not awaited; it runs on by
    // itself, as open() handles its own errors.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) open();
}

void SocialAttachment::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        open();
        return;
    }
    QWidget::keyPressEvent(event);
}

QCoro::Task<void> SocialAttachment::open()
{
    const QString type = kind();
    const QString id = textOf(attachment_, "id");
    // After a co_await the tile may be gone, so the code that follows uses this local reference
    // and the QPointer, not members.
    SocialController& social = social_;
    QPointer<SocialAttachment> self(this);
    try {
        if (type == u"image") {
            QWidget* page = viewerPage(social, QStringLiteral("circle-picture-page"), QString(), false,
                                       [&social, id](QWidget* holder) -> QWidget* { return new PictureZoom(social, id, holder); });
            auto showing = pushAndWait(this, page, QStringLiteral("circle-picture"));
            co_await std::move(showing);
        } else if (type == u"video") {
            const QString path = QStringLiteral("/social/media/") + id;
            AppState& state = social.appState();
            QPointer<VeradNavigator> navigator = VeradNavigator::of(this);
            QWidget* page = viewerPage(social, QStringLiteral("circle-video-page"), QString(), true,
                                       [&state, path, navigator](QWidget*) -> QWidget* {
                                           const auto video = CircleViewers::of(state).video;
                                           if (!video) return nullptr;
                                           // The viewer calls this to close its page; the
                                           // navigator is a QPointer since it could be gone by
                                           // then.
                                           return video(state, path, [navigator] {
                                               if (navigator) navigator->pop();
                                           });
                                       });
            auto playing = pushAndWait(this, page, QStringLiteral("circle-video"));
            co_await std::move(playing);
        } else {
            auto opening = openFile(self, social, attachment_);
            co_await std::move(opening);
        }
    } catch (...) {
        if (self) socialError(self, social.appState().clock(), std::current_exception());
    }
}

} // namespace kavo
