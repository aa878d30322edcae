// The frame a table's result sheet stands on: what the sheet shows, worked out once before it becomes
// views (the model its tests read), under the sheet's name; and, for a sheet that takes it, the result's
// card with its gold band and the column on it.
#pragma once

#include "games/cards/cards_result_parts.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <utility>

class QVBoxLayout;

namespace kavo::cards {

template <class Model>
class CardsResultSheetOf : public QWidget {
public:
    [[nodiscard]] const Model& model() const { return model_; }

protected:
    CardsResultSheetOf(const QString& name, Model model, QWidget* parent) : QWidget(parent), model_(std::move(model))
    {
        setObjectName(name);
    }

    // The result's card over the whole sheet, its band bandHeight high and gold on the model's win
    // (darkWarm in the dark theme), and the column on it.
    [[nodiscard]] QVBoxLayout* bandedColumn(double bandHeight, QColor darkWarm)
    {
        return cardsResultColumn(this, model_.won, bandHeight, darkWarm);
    }

    const Model model_;
};

} // namespace kavo::cards
