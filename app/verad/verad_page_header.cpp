// Layout and painting of the page header.
#include "verad/verad_page_header.h"

#include "base/async.h"
#include "verad/verad_buttons.h"
#include "verad/verad_navigator.h"
#include "verad/verad_scope.h"
#include "verad/verad_text_fit.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_view_scope.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace kavo {

// The title: one line in the title medium style, ending in an ellipsis; read out as a heading.
class VeradPageHeader::Title final : public QWidget {
public:
    // The accessible factory goes in once per process, with the first title made. It finds titles
    // by dynamic_cast, since this class has no Q_OBJECT and so no class name of its own to match.
    // It returns nullptr for other objects, which leaves them to the other factories.
    explicit Title(const QString& text, QWidget* parent) : QWidget(parent), text_(text)
    {
        setObjectName(QStringLiteral("verad-page-title"));
        setAccessibleName(text);
        setAttribute(Qt::WA_TranslucentBackground);
        static const bool installed = [] {
            QAccessible::installFactory([](const QString&, QObject* object) -> QAccessibleInterface* {
                if (auto* title = dynamic_cast<Title*>(object))
                    return new QAccessibleWidget(title, QAccessible::Heading, title->text_);
                return nullptr;
            });
            return true;
        }();
        (void)installed;
    }

    // Only repaints and arranges nothing: the title's rectangle is the room left between the
    // controls and does not depend on the text, which is elided to fit.
    void setText(const QString& text)
    {
        text_ = text;
        setAccessibleName(text);
        update();
    }
    [[nodiscard]] const QString& text() const { return text_; }
    [[nodiscard]] QFont titleFont() const
    {
        return veradContextFont(this, VeradThemeScope::of(this).textTheme[VeradTextRole::titleMedium]);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setFont(titleFont());
        painter.setPen(QColor::fromRgba(VeradThemeScope::tokensOf(this).ink));
        veradDrawElided(painter, QRectF(rect()), Qt::AlignVCenter | Qt::AlignLeading, text_);
    }

private:
    QString text_;
};

// The trailing pointers must not be null. Reparenting makes the header their owner and puts them
// in its coordinates, so it has to come before the first arrange().
VeradPageHeader::VeradPageHeader(const QString& title, std::vector<QWidget*> trailing, const QString& backLabel,
                                 QWidget* parent)
    : QWidget(parent), back_(veradBackButton(this)), title_(new Title(title, this)), trailing_(std::move(trailing))
{
    setObjectName(QStringLiteral("verad-page-header"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    back_->setAccessibleName(backLabel);
    back_->setToolTip(backLabel);
    // The navigator is looked up at each click, because the header may have been placed under
    // another one since it was built. Without a navigator a click does nothing.
    connect(back_, &QAbstractButton::clicked, this, [this] {
        if (VeradNavigator* navigator = VeradNavigator::of(this))
            fireAndForget(navigator->maybePop(), "page header back");
    });
    for (QWidget* control : trailing_)
        control->setParent(this);
    // The title font and the gutter both come from the scopes, so a change there moves the
    // children as well as the colours.
    veradWatchScopes(this, [this] {
        arrange();
        update();
    });
    arrange();
}

double VeradPageHeader::gutterFor(double viewWidth, double safePadding)
{
    // With no safe padding, a view 1000 wide gives (1000 - 720) / 2 = 140. A view 700 wide would
    // give -10, so the floor of 16 applies, as it does for views up to 752.
    return std::max(16.0, (viewWidth - safePadding - kColumn) / 2);
}

void VeradPageHeader::setTitle(const QString& title) { title_->setText(title); }
QString VeradPageHeader::title() const { return title_->text(); }
QRect VeradPageHeader::titleRect() const { return title_->geometry(); }

QSize VeradPageHeader::sizeHint() const
{
    const QFontMetricsF metrics(title_->titleFont());
    int trailing = 0;
    for (QWidget* control : trailing_)
        trailing += control->sizeHint().width();
    return {int(std::ceil(16 + 52 + metrics.horizontalAdvance(title_->text()) + 8 + trailing + 8)), kHeight};
}

// A layout may squeeze the header to any width; the title gives way first.
QSize VeradPageHeader::minimumSizeHint() const { return {0, kHeight}; }

void VeradPageHeader::arrange()
{
    const VeradNavigator* navigator = VeradNavigator::of(this);
    const bool canGoBack = navigator != nullptr && navigator->impliesDismissal();
    back_->setVisible(canGoBack);
    // The view the header lies in: a pane judged as a window of its own, else the window.
    const double g = gutterFor(VeradViewScope::layoutOf(this).size.width());
    const int w = width();
    // Laid out left to right, then mirrored for right-to-left text.
    const auto place = [this](QWidget* widget, const QRect& r) {
        // Mirroring happens here alone, so the arithmetic below can treat the start as left in
        // both text directions.
        widget->setGeometry(QStyle::visualRect(layoutDirection(), rect(), r));
    };
    // The back button starts 8 before the gutter. With a gutter of 140 and a button 48 wide it
    // lies at 132 and the title starts at 132 + 48 + 4 = 184; without a button the title starts at
    // 140.
    int start = int(std::lround(canGoBack ? g - 8 : g));
    if (canGoBack) {
        place(back_, QRect(start, (kHeight - back_->height()) / 2, back_->width(), back_->height()));
        start += back_->width() + 4;
    }
    // The trailing side also reaches 8 into the gutter. In a header 1000 wide with a gutter of
    // 140, end is 868, and a last control 40 wide takes 828 to 868.
    int end = w - int(std::lround(g - 8));
    // Walks backwards from the outer edge, so the controls keep their given order and the last one
    // is outermost.
    for (auto it = trailing_.rbegin(); it != trailing_.rend(); ++it) {
        QWidget* control = *it;
        const QSize size = control->sizeHint().boundedTo(QSize(w, kHeight));
        end -= size.width();
        place(control, QRect(end, (kHeight - size.height()) / 2, size.width(), size.height()));
    }
    end -= 8;
    const int lineHeight = int(std::ceil(QFontMetricsF(title_->titleFont()).height()));
    // When the controls leave no room the width becomes 0 instead of negative.
    place(title_, QRect(start, (kHeight - lineHeight) / 2, std::max(0, end - start), lineHeight));
}

void VeradPageHeader::paintEvent(QPaintEvent*)
{
    const VeradTokens& t = VeradThemeScope::tokensOf(this);
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(t.canvas));
    painter.fillRect(QRect(0, height() - 1, width(), 1), QColor::fromRgba(t.line));
}

void VeradPageHeader::resizeEvent(QResizeEvent*) { arrange(); }

void VeradPageHeader::showEvent(QShowEvent*)
{
    // The back button follows the routes of the navigator the header ends up in.
    if (VeradNavigator* navigator = VeradNavigator::of(this))
        connect(navigator, &VeradNavigator::routesChanged, this, &VeradPageHeader::arrange, Qt::UniqueConnection);
    // A show can follow a move to another parent, so the back button and the gutter are worked out
    // again for the new place.
    arrange();
}

} // namespace kavo
