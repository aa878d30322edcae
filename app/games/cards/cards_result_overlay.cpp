// The result sheet that follows its live view.
#include "games/cards/cards_result_overlay.h"

#include <QVBoxLayout>

namespace kavo::cards {

void CardsResultOverlay::rebuild()
{
    QWidget* previous = shown_;
    shown_ = nullptr;
    if (live_) {
        // The body may keep this close callback longer than the sheet lives; the guarded pointer
        // then makes it do nothing.
        const QPointer<CardsResultOverlay> self(this);
        shown_ = body_([self] { if (self) self->dismiss(); }, previous, card);
    }
    if (previous) {
        previous->hide();
        column->removeWidget(previous);
        previous->setParent(nullptr);
        previous->deleteLater();
    }
    // Once the live view is gone, the old body has still been removed above and the sheet stays
    // empty.
    if (!shown_) return;
    column->addWidget(shown_);
    layoutPanel();
}

} // namespace kavo::cards
