// The pictures of the riichi rules pages, built from fixed tile texts through the table's own tile, river
// and call views: on the riichi felt, or for "yaku" and "score" on the raised surface. Each picture is
// described to screen readers by the names of its tiles.
#pragma once

#include "games/riichi/riichi_river.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <set>

namespace kavo::riichi {

// The caption colour on the felt.
inline constexpr QRgb kRiichiRuleCaption = 0xFFF3F7F5;

class RiichiRulesIllustration final : public QWidget {
public:
    // The context gives the language; an unknown page id shows the "match" picture.
    RiichiRulesIllustration(const QString& id, const QWidget* context, QWidget* parent = nullptr);
    [[nodiscard]] const QString& id() const { return id_; }
    // The tile codes the picture shows, in order.
    [[nodiscard]] const QStringList& tiles() const { return tiles_; }
    // As wide as the page lets it be: the sheet centres it at its hint, within the page's width.
    [[nodiscard]] QSize sizeHint() const override;

    // The content centred on the felt (dark in the dark theme), clipped to a radius of 18.
    [[nodiscard]] static QWidget* felt(QWidget* content);
    // The content with the label centred 5 below it in the caption style.
    [[nodiscard]] static QWidget* labelled(const QString& label, QWidget* content);
    // One tile row per tile text, 0.45 w apart, on one bottom edge.
    [[nodiscard]] QWidget* groups(const QStringList& texts, double w);
    // Only the first line of a river of tile width w, the river laid out at its full size.
    [[nodiscard]] static QWidget* withHeight(RiichiRiver* river, double w);

private:
    void note(const QString& code) { tiles_.push_back(code); }
    void noteAll(const QString& compact);
    [[nodiscard]] QWidget* tileRow(const QString& compact, double w, double gap, std::set<int> glow = {});
    [[nodiscard]] QString text(const char* key) const;
    [[nodiscard]] QString riichiWord(const char* key) const;

    QWidget* flowPicture();
    QWidget* shapePicture();
    QWidget* yakuPicture();
    QWidget* riichiPicture();
    QWidget* furitenPicture();
    QWidget* doraPicture();
    QWidget* scorePicture();
    QWidget* matchPicture();

    QString id_;
    QString code_;
    QStringList tiles_;
};

} // namespace kavo::riichi
