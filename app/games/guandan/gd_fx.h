// The queue of the guandan table's effects: what was fired (kind, caption, serial, suit) until the effect
// layer plays and removes it, and the table's shake strength the layer writes while a bomb-class effect
// starts.
#pragma once

#include "games/cards/cards_fx.h"
#include "games/guandan/gd_forms.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace kavo::guandan {

struct GdFxItem {
    GdFx kind = GdFx::bomb;
    QString label;
    int serial = 0;
    int suit = 2;
    std::optional<std::int64_t> start;
    double progress = 0;
};

class GdFxController final : public cards::CardsFxQueueOf<GdFxItem> {
public:
    explicit GdFxController(QObject* parent = nullptr) : CardsFxQueueOf(parent), shake_(new cards::DdzShake(this)) {}
    ~GdFxController() override;

    void fire(GdFx kind, const QString& label, int suit = 2) { add({kind, label, 0, suit}); }
    [[nodiscard]] cards::DdzShake* shake() const { return shake_; }

private:
    cards::DdzShake* shake_;
};

} // namespace kavo::guandan
