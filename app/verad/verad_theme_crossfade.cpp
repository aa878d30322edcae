// The cross-fade's picture layer: above the application, transparent to the mouse and to accessibility.
#include "verad/verad_theme_crossfade.h"

#include "verad/verad_animation.h"
#include "verad/verad_motion.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEasingCurve>
#include <QPainter>

namespace kavo {
namespace {

// Holds no picture or opacity of its own: each paint reads both from the owner, which is also its
// parent and so outlives it. The picture is stretched to the layer, so it still covers the
// application when the window is resized during a fade.
class PictureLayer final : public QWidget {
    Q_OBJECT
public:
    PictureLayer(QWidget* parent, const VeradThemeCrossfade* owner) : QWidget(parent), owner_(owner)
    {
        setObjectName(QStringLiteral("verad-theme-crossfade-snapshot"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setOpacity(owner_->pictureOpacity());
        painter.drawPixmap(rect(), owner_->picture());
    }

private:
    const VeradThemeCrossfade* owner_;
};

// Screen readers never see the picture: it only shows what the application below already tells them.
class HiddenLayer final : public QAccessibleWidget {
public:
    explicit HiddenLayer(QWidget* widget) : QAccessibleWidget(widget) {}
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = true;
        return state;
    }
};

QAccessibleInterface* hiddenLayerFactory(const QString& key, QObject* object)
{
    if (key == QLatin1String("kavo::(anonymous namespace)::PictureLayer") || qobject_cast<PictureLayer*>(object))
        return new HiddenLayer(static_cast<QWidget*>(object));
    // Null tells Qt that this factory does not handle the object, so others can.
    return nullptr;
}

double standard(double t)
{
    static const QEasingCurve curve = veradEasingCurve(VeradCurve::standard);
    return curve.valueForProgress(std::clamp(t, 0.0, 1.0));
}

} // namespace

VeradThemeCrossfade::VeradThemeCrossfade(QWidget* child, std::function<void()> onReleased,
                                         std::chrono::milliseconds duration, QWidget* parent)
    : QWidget(parent), child_(child), onReleased_(std::move(onReleased)), duration_(duration)
{
    // A static local, so the factory is installed once however many cross-fades are made.
    static const bool registered = [] {
        QAccessible::installFactory(hiddenLayerFactory);
        return true;
    }();
    (void)registered;
    child_->setParent(this);
    layer_ = new PictureLayer(this, this);
    fade_ = new VeradAnimation(this, 0, [this] { layer_->update(); });
    fade_->setOnFinished([this] { release(generation_.current()); });
}

VeradThemeCrossfade::VeradThemeCrossfade(QWidget* child, std::function<void()> onReleased, QWidget* parent)
    : VeradThemeCrossfade(child, std::move(onReleased), VeradMotion::standard(VeradMotionKind::page).duration, parent)
{
}

// The easing is applied here, on top of a linear run from 0 to 1. The opacity starts at 1 - 0 = 1,
// hiding the application fully, and is 0 without a picture.
double VeradThemeCrossfade::pictureOpacity() const { return hasPicture() ? 1 - standard(fade_->value()) : 0; }

bool VeradThemeCrossfade::capture(bool reduced)
{
    if (child_->size().isEmpty() || !child_->testAttribute(Qt::WA_WState_Created) || !isVisible())
        return false;
    // The child alone: the picture layer lies outside it, so a second capture shows the new look only.
    QPixmap picture = child_->grab();
    if (picture.isNull())
        return false;
    // A capture during a fade replaces the picture here without going through drop(), so
    // onReleased_ does not run for the one replaced.
    picture_ = std::move(picture);
    generation_.advance();
    layer_->setGeometry(rect());
    layer_->raise();
    layer_->show();
    fade_->jumpTo(0);
    const std::chrono::milliseconds duration = reduced ? VeradMotion::reducedSpec().duration : duration_;
    // Linear on purpose: pictureOpacity() already bends the value, and a curve here would ease it
    // twice.
    fade_->animateTo(1, duration, QEasingCurve(QEasingCurve::Linear));
    // If the animation is not running after the start, the picture must go now, or it would stay
    // over the application.
    if (!fade_->isRunning())
        release(generation_.current());
    return true;
}

void VeradThemeCrossfade::discard()
{
    if (!hasPicture())
        return;
    generation_.advance();
    fade_->stop();
    drop();
}

void VeradThemeCrossfade::release(std::uint64_t generation)
{
    // The picture check makes a second release of the same fade harmless: onReleased_ runs once
    // for it.
    if (!generation_.is(generation) || !hasPicture())
        return;
    drop();
}

// The picture is cleared and the layer hidden before the callback, so onReleased_ sees
// hasPicture() false and may capture again.
void VeradThemeCrossfade::drop()
{
    picture_ = QPixmap();
    layer_->hide();
    if (onReleased_)
        onReleased_();
}

void VeradThemeCrossfade::resizeEvent(QResizeEvent*)
{
    // There is no layout, so the child and the layer are both sized by hand and keep covering the
    // same area.
    child_->setGeometry(rect());
    layer_->setGeometry(rect());
}

} // namespace kavo

#include "verad_theme_crossfade.moc"
