// The row of actions under a card table's result.
#include "games/cards/cards_result_actions.h"

#include "games/shell/game_sheet.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>

namespace kavo::cards {

QHBoxLayout* cardsResultActions(const CardsResultActions& actions, std::function<void()> onClose, std::function<void()> onLeave,
                                std::function<void()> onRematch, QWidget* card)
{
    // Hands back the button it was given, so it can wrap each creation below; when the row is not
    // tall the button stays exactly as gameSheetButton made it.
    const auto sized = [tall = actions.tall](QPushButton* button) {
        if (!tall) return button;
        button->setMinimumHeight(50);
        button->setAccessibleName(button->text());
        button->setFocusPolicy(Qt::StrongFocus);
        return button;
    };
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    if (actions.watch) {
        QPushButton* watch = sized(gameSheetButton(*actions.watch, actions.prefix + QStringLiteral("watch"), true, card));
        if (actions.tall) watch->setIcon(QIcon());
        // The callback is copied into the slot because the click comes long after this function's
        // arguments are gone. It is tested first, as calling an empty std::function throws. With
        // the card as context, the connection ends when the card is destroyed.
        QObject::connect(watch, &QPushButton::clicked, card, [onClose] { if (onClose) onClose(); });
        buttons->addWidget(watch, 2);
    }
    QPushButton* back = sized(gameSheetButton(actions.back, actions.prefix + QStringLiteral("back"), false, card));
    // Closing comes before leaving, and either callback may be empty without stopping the other.
    QObject::connect(back, &QPushButton::clicked, card, [onClose, onLeave] {
        if (onClose) onClose();
        if (onLeave) onLeave();
    });
    // The stretches share the width 2:1:2 when all three buttons are there, as far as their
    // minimum widths allow; back alone takes the whole row.
    buttons->addWidget(back, 1);
    if (actions.rematch) {
        QPushButton* rematch = sized(gameSheetButton(*actions.rematch, actions.prefix + QStringLiteral("rematch"), true, card));
        rematch->setEnabled(actions.rematchEnabled);
        QObject::connect(rematch, &QPushButton::clicked, card, [onRematch] { if (onRematch) onRematch(); });
        buttons->addWidget(rematch, 2);
    }
    return buttons;
}

} // namespace kavo::cards
