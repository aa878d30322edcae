// The key change banner: a tinted bar on the error colour with the shield mark, message and action.
#include "contacts/safety_key_changed_notice.h"

#include "verad/gem_icon.h"
#include "verad/verad_scope.h"
#include "verad/verad_theme_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace kavo {
namespace {

// Forms a tinted bar with a shield mark, a wrapping message and a flat button that runs the
// caller's callback. The mark and the bar read the error colour from their theme scope at each
// paint instead of storing it, and both watch the scopes for changes. Message and action are fixed
// at construction, so a different text needs a new notice.
constexpr double kMarkSize = 19;

// The outlined shield as a gem with a question mark set in it, both in the error colour.
class ShieldQuestionMark final : public QWidget {
public:
    explicit ShieldQuestionMark(QWidget* parent) : QWidget(parent)
    {
        // The widget is 23 pixels square, four more than the gem, which leaves a margin around the
        // drawing.
        setFixedSize(int(kMarkSize) + 4, int(kMarkSize) + 4);
        veradWatchScopes(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QRgb danger = VeradThemeScope::tokensOf(this).danger;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintGemIcon(painter, GemIconData::fromGlyph(VeradGlyph::shield), kMarkSize, danger, {}, QSizeF(size()),
                     devicePixelRatioF());
        QFont font = painter.font();
        font.setPixelSize(9);
        font.setWeight(QFont::Black);
        painter.setFont(font);
        painter.setPen(QColor::fromRgba(danger));
        // Moves the rectangle up by one pixel without resizing it, so the question mark sits
        // slightly above the centre.
        painter.drawText(QRectF(rect()).adjusted(0, -1, 0, -1), Qt::AlignCenter, QStringLiteral("?"));
    }
};

} // namespace

SafetyKeyChangedNotice::SafetyKeyChangedNotice(const QString& message, const QString& actionLabel,
                                               std::function<void()> action, QWidget* parent)
    : QWidget(parent)
{
    setAccessibleName(message);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 4, 8, 4);
    row->setSpacing(0);
    auto* mark = new ShieldQuestionMark(this);
    row->addWidget(mark, 0, Qt::AlignVCenter);
    row->addSpacing(9);
    message_ = new QLabel(message, this);
    message_->setObjectName(QStringLiteral("safety-key-changed-message"));
    message_->setWordWrap(true);
    QFont font = message_->font();
    font.setPixelSize(13);
    font.setBold(true);
    message_->setFont(font);
    row->addWidget(message_, 1);
    action_ = new QPushButton(actionLabel, this);
    action_->setObjectName(QStringLiteral("safety-key-changed-action"));
    action_->setFlat(true);
    // The connection owns the callback for as long as it lasts. Calling an empty std::function
    // would throw, hence the check.
    connect(action_, &QPushButton::clicked, this, [action = std::move(action)] {
        if (action) action();
    });
    row->addWidget(action_, 0, Qt::AlignVCenter);
    // The maximum policy caps the height at the size hint, so the bar grows in width but takes no
    // spare height.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    veradWatchScopes(this);
}

void SafetyKeyChangedNotice::paintEvent(QPaintEvent*)
{
    QColor tint = QColor::fromRgba(VeradThemeScope::tokensOf(this).danger);
    tint.setAlphaF(0.11f);
    QPainter(this).fillRect(rect(), tint);
}

} // namespace kavo
