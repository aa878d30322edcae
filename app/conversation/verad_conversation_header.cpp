// Geometry of the header: the start inset (20 in a pane, 12 beside it, plus the readable inset), the back
// button 6 px before it, 10 px between avatar and text, 8 px before the first action.
#include "conversation/verad_conversation_header.h"
#include "verad/verad_focus_ring.h"

#include "conversation/conversation_text_table.h"
#include "profile/user_avatar.h"
#include "verad/kavo_feature_icon.h"
#include "verad/verad_buttons.h"
#include "verad/verad_scope.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_view_scope.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kavo {
namespace {

// Builds the conversation top bar and keeps it laid out. The constructor creates the child widgets
// from the options without placing them; each resize then runs relayout, which sets the back
// button from the start side, the trailing views and actions from the end side, and gives the
// title area what remains. Button colours are pushed by syncLooks, which the scope watch runs
// again, while the title, avatar and bar read their tokens as they paint. The stored options stay
// live: the back and title clicks call into them, and setSubtitle updates them along with the
// title widgets.
constexpr double kButton = 44;
constexpr double kTap = 48;
// relayout reckons in 44 px circles, but the widgets it moves include the 48 px tap area, so each
// goes 2 px before its circle.
constexpr double kTapMargin = (kTap - kButton) / 2;

// The text scale counts only up to 1.5, so the lines still fit a bar of fixed height. The result
// is a whole pixel size: 17 at a scale of 2 becomes 25.5, then 26.
QFont textFont(const QWidget* widget, double size, bool semibold)
{
    QFont font = widget->font();
    font.setPixelSize(static_cast<int>(std::lround(size * std::min(1.5, VeradViewScope::textScaleOf(widget)))));
    font.setWeight(semibold ? QFont::DemiBold : QFont::Normal);
    return font;
}

// The leading view and the two lines; paints the texts, leaves pointer input to the area around it.
class HeaderTitleContent final : public QWidget {
    Q_OBJECT
public:
    HeaderTitleContent(QString title, double titleLeast, QString subtitle, QWidget* leading, QWidget* parent)
        : QWidget(parent), title_(std::move(title)), titleLeast_(titleLeast), subtitle_(std::move(subtitle)), leading_(leading)
    {
        // The content covers the whole title area, so without this it would take the presses meant
        // for the button under it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        if (leading_ != nullptr) leading_->setParent(this);
        veradWatchScopes(this);
    }
    // A repaint is enough, because paintEvent measures and centres both lines afresh each time.
    void setSubtitle(QString subtitle)
    {
        subtitle_ = std::move(subtitle);
        update();
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        if (leading_ != nullptr) {
            const QSize size = leading_->sizeHint();
            leading_->setGeometry(0, (height() - size.height()) / 2, size.width(), size.height());
        }
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const VeradTokens& t = VeradThemeScope::tokensOf(this);
        // Text starts 10 px after the leading view, at 50 for a 40 px avatar, or at 0 without one.
        const double left = leading_ != nullptr ? leading_->sizeHint().width() + 10 : 0;
        const double width = std::max(0.0, this->width() - left);
        QFont titleFont = textFont(this, 17, true);
        // Tries sizes in half steps down to titleLeast_, and what is still too wide there is
        // elided below. With a least size of 16 at scale 1 it tries 16.5, which rounds back to 17
        // px, then 16. A least size of 0 skips the loop.
        for (double size = 17; titleLeast_ > 0 && size > titleLeast_ && QFontMetricsF(titleFont).horizontalAdvance(title_) > width;) {
            size = std::max(titleLeast_, size - 0.5);
            titleFont = textFont(this, size, true);
        }
        const QFont subtitleFont = textFont(this, 13, false);
        const QFontMetricsF titleMetrics(titleFont);
        const QFontMetricsF subtitleMetrics(subtitleFont);
        const bool two = !subtitle_.isEmpty();
        const double block = titleMetrics.height() + (two ? subtitleMetrics.height() : 0);
        // The lines are centred as one block, so a title without a subtitle stands in the middle
        // of the bar.
        double y = (height() - block) / 2;
        painter.setFont(titleFont);
        painter.setPen(QColor::fromRgba(t.ink));
        painter.drawText(QRectF(left, y, width, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         titleMetrics.elidedText(title_, Qt::ElideRight, width));
        if (two) {
            y += titleMetrics.height();
            painter.setFont(subtitleFont);
            painter.setPen(QColor::fromRgba(t.inkSecondary));
            painter.drawText(QRectF(left, y, width, subtitleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                             subtitleMetrics.elidedText(subtitle_, Qt::ElideRight, width));
        }
    }

private:
    QString title_;
    double titleLeast_;
    QString subtitle_;
    QWidget* leading_;
};

// With a title action the area is one button: a rounded 18 px pressed highlight, no splash.
class HeaderTitleButton final : public QAbstractButton {
public:
    explicit HeaderTitleButton(QWidget* parent) : QAbstractButton(parent)
    {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        veradWatchScopes(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const VeradTokens& t = VeradThemeScope::tokensOf(this);
        if (isDown()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor::fromRgba(t.fillSubtle));
            painter.drawRoundedRect(QRectF(rect()), 18, 18);
        }
        if (veradShowsFocusRing(this)) {
            painter.setPen(QPen(QColor::fromRgba(t.accent), 2));
            painter.setBrush(Qt::NoBrush);
            // Half of the 2 px stroke falls outside its path, so the path is drawn in by 1 px to
            // keep the ring from being cut at the widget's edge.
            painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 18, 18);
        }
    }
    void resizeEvent(QResizeEvent*) override
    {
        // Keeps the title content as large as the button. Only direct children are resized, since
        // the avatar one level down is placed by the content itself.
        for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) child->setGeometry(rect());
    }
};

// A plain area: one element for assistive tools, no action.
class HeaderTitleBlock final : public QWidget {
public:
    explicit HeaderTitleBlock(QWidget* parent) : QWidget(parent) {}

protected:
    void resizeEvent(QResizeEvent*) override
    {
        for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) child->setGeometry(rect());
    }
};

// Beside a pane the buttons have no fill of their own; in a pane they get the surface colour, with
// a faint shadow in the light theme only.
VeradRoundLook actionLook(const VeradTokens& t, bool pane)
{
    VeradRoundLook look{pane ? t.surface : 0, t.ink, kButton, 22, {}, t.fillSubtle};
    if (pane && !t.isDark()) look.shadows = {VeradShadow{0x0F14151A, 0, 1, 2, 0}};
    return look;
}

} // namespace

VeradConversationAvatar::VeradConversationAvatar(std::optional<Contact> contact, QWidget* parent)
    : QWidget(parent), contact_(std::move(contact))
{
    setFixedSize(40, 40);
    if (contact_) {
        // Reads contact_, not the constructor's argument, which has already been moved from.
        auto* avatar = new UserAvatar(contact_->username, 40, kAvatarIconColor, contact_->avatarPreset,
                                      contact_->avatarImage, this);
        avatar->setGeometry(0, 0, 40, 40);
        avatar->hide(); // painted here, through the round clip
        avatar_ = avatar;
    }
    setAttribute(Qt::WA_TransparentForMouseEvents);
    veradWatchScopes(this);
}

void VeradConversationAvatar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const VeradTokens& t = VeradThemeScope::tokensOf(this);
    const QRectF box(0, 0, 40, 40);
    if (avatar_ != nullptr) {
        // At the pixels of what is painted on (a window at 2x, or a 2x picture of it), drawn once through
        // the round clip: a brush would scale its texture by the ratio a second time and tile it.
        const double ratio = painter.device()->devicePixelRatioF();
        // At a ratio of 2 this is 80 x 80 pixels that still measure 40 x 40 in painter units, so
        // the avatar renders sharply at its usual geometry. A new QImage holds undefined pixels,
        // hence the transparent fill before rendering.
        QImage image((QSizeF(40, 40) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        // DrawChildren alone leaves out the window background, which would otherwise fill the
        // transparent parts of the picture.
        avatar_->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        QPainterPath circle;
        circle.addEllipse(box);
        painter.setClipPath(circle);
        painter.drawImage(box, image);
        return;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(t.accentSoftOpaque()));
    const double radius = 40.0 * 16 / 52;
    painter.drawRoundedRect(box, radius, radius);
    // Centres the 34 px illustration in the 40 px box, with 3 px on each side.
    painter.translate(3, 3);
    paintKavoFeatureIcon(painter, {std::nullopt, KavoFeature::community, 34}, kavoFeatureAtlas(), t.accent,
                         devicePixelRatioF());
}

VeradConversationHeader::VeradConversationHeader(VeradConversationHeaderOptions options, QWidget* parent)
    : QWidget(parent), options_(std::move(options))
{
    setObjectName(QStringLiteral("conversation-header"));
    // Without a back callback there is no button, back_ stays null, and both syncLooks and
    // relayout skip it.
    if (options_.back) {
        back_ = new VeradRoundButton(VeradGlyph::back, conversationText(options_.language, QStringLiteral("back")), {}, this);
        back_->setObjectName(options_.backKey.isEmpty() ? QStringLiteral("conversation-back") : options_.backKey);
        connect(back_, &QAbstractButton::clicked, this, [this] { options_.back(); });
    }
    QWidget* area = nullptr;
    if (options_.titleAction) {
        auto* button = new HeaderTitleButton(this);
        connect(button, &QAbstractButton::clicked, this, [this] { options_.titleAction(); });
        area = button;
    } else {
        area = new HeaderTitleBlock(this);
    }
    area->setObjectName(options_.titleKey);
    area->setAccessibleName(options_.subtitle.isEmpty() ? options_.title : options_.title + QStringLiteral(", ") + options_.subtitle);
    // Not stored in a member: the area owns it as its Qt parent, and setSubtitle finds it again by
    // type.
    new HeaderTitleContent(options_.title, options_.titleLeastSize, options_.subtitle, options_.leading, area);
    titleArea_ = area;
    for (const VeradHeaderAction& action : options_.actions) {
        auto* button = new VeradRoundButton(action.glyph, action.label, {}, this);
        button->setObjectName(action.key);
        // The handler keeps its own copy of the callback, as the loop's reference does not outlive
        // the constructor. An action without a callback still gets its button, but disabled.
        const std::function<void()> run = action.action;
        button->setEnabled(static_cast<bool>(run));
        connect(button, &QAbstractButton::clicked, this, [run] {
            if (run) run();
        });
        actions_.push_back(button);
    }
    for (QWidget* view : options_.trailing) view->setParent(this);
    setFixedHeight(preferredSize(options_.pane).height());
    veradWatchScopes(this, [this] {
        syncLooks();
        update();
    });
    // Gives the buttons their first look; the callback above repeats the work when a watched scope
    // changes.
    syncLooks();
}

QSize VeradConversationHeader::preferredSize(bool pane) { return {QWIDGETSIZE_MAX, pane ? 76 : 64}; }

QSize VeradConversationHeader::sizeHint() const { return {360, preferredSize(options_.pane).height()}; }

void VeradConversationHeader::setSubtitle(const QString& subtitle)
{
    options_.subtitle = subtitle;
    // findChild matches by meta-object, so HeaderTitleContent has to keep its Q_OBJECT macro. The
    // options, the painted line and the accessible name each hold the subtitle and must change
    // together.
    if (auto* content = titleArea_->findChild<HeaderTitleContent*>()) content->setSubtitle(subtitle);
    titleArea_->setAccessibleName(subtitle.isEmpty() ? options_.title : options_.title + QStringLiteral(", ") + subtitle);
}

// A look carries colour values taken from the current tokens, so every theme change has to set it
// anew.
void VeradConversationHeader::syncLooks()
{
    const VeradTokens& t = VeradThemeScope::tokensOf(this);
    if (back_ != nullptr) back_->setLook({0, t.ink, kButton, 24, {}, t.fillSubtle});
    for (VeradRoundButton* button : actions_) button->setLook(actionLook(t, options_.pane));
}

void VeradConversationHeader::relayout()
{
    const double start = (options_.pane ? 20 : 12) + options_.extraInset;
    double x = start;
    const int middle = height() / 2;
    if (back_ != nullptr) {
        // Beside a pane with no extra inset, start is 12: the circle begins at 6, its widget at 4,
        // and the title area at 6 + 44 + 2 = 52.
        x = start - 6;
        back_->move(static_cast<int>(std::lround(x - kTapMargin)), middle - back_->height() / 2);
        x += kButton + 2;
    }
    // The end margin is derived from the start inset. Beside a pane it is 12 - 4 + 2 = 10 with
    // actions and 8 without.
    double end = width() - (start - 4 + (actions_.empty() ? 0 : 2));
    // Both loops run backwards from the end edge, so views and buttons keep their listed order
    // from left to right. Trailing views go first and therefore stand outside the actions.
    for (auto it = options_.trailing.rbegin(); it != options_.trailing.rend(); ++it) {
        const QSize size = (*it)->sizeHint();
        end -= size.width();
        (*it)->setGeometry(static_cast<int>(end), middle - size.height() / 2, size.width(), size.height());
    }
    const double gap = options_.pane ? 4 : 0;
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
        end -= gap + kButton; // in a pane 4 px follow each button

        (*it)->move(static_cast<int>(std::lround(end - kTapMargin)), middle - (*it)->height() / 2);
    }
    const double areaEnd = actions_.empty() ? end : end - 8;
    // On a window too narrow for everything the width stops at 0 instead of turning negative. The
    // 4 px above and below leave 56 px of a 64 px bar.
    titleArea_->setGeometry(QRectF(x, 4, std::max(0.0, areaEnd - x), height() - 8).toAlignedRect());
}

void VeradConversationHeader::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void VeradConversationHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const VeradTokens& t = VeradThemeScope::tokensOf(this);
    painter.fillRect(rect(), QColor::fromRgba(t.canvas));
    painter.fillRect(QRectF(0, height() - 1, width(), 1), QColor::fromRgba(t.line));
}

bool veradCompactConversationHeader(double windowWidth, double textScale)
{
    if (windowWidth < 360) return true;
    if (windowWidth >= 430) return false;
    // Between the two widths a scale of 1.3 gives 22.1 and is compact, while 1.25 gives 21.25 and
    // is not.
    return 17 * textScale > 22;
}

bool veradCompactConversationHeader(const QWidget* context)
{
    // Measures the top-level window, so a header inside a narrow pane is still judged by the whole
    // window's width.
    const QWidget* window = context->window();
    return veradCompactConversationHeader(window->width(), VeradViewScope::textScaleOf(context));
}

} // namespace kavo

#include "verad_conversation_header.moc"
