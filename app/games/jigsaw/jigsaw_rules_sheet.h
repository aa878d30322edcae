// The jigsaw's how-to-play sheet: five pages (the goal, joining on the desk, the tools, playing together,
// the race) on the shared rules sheet frame, four of them with a small diagram made of real pieces of one
// cut, and its own nine-language table.
#pragma once

#include "games/jigsaw/jigsaw_cut.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QString>
#include <QWidget>

class QPainter;

namespace kavo::jigsaw {

enum class JigsawDiagramKind { goal, join, coop, race };

// The sheet's text of a key in the context's language; English for a language outside the nine.
[[nodiscard]] QString jigsawRulesText(const QWidget* context, const QString& key);

// "sky_sunset" with seed 7, the picture every diagram piece shows its part of, at 1200 x 900.
[[nodiscard]] QImage jigsawDiagramArt();

// Paints a diagram on a canvas of the size (300 x 180 as designed; the join group stays centred); art is
// the picture of jigsawDiagramArt.
void paintJigsawDiagram(QPainter& painter, JigsawDiagramKind kind, QSizeF canvas, bool dark, QRgb accent,
                        const JigsawCut& cut, const QImage& art);

// A 300 x 180 diagram over the pieces of its own 3 x 4 cut.
class JigsawDiagram final : public QWidget {
public:
    explicit JigsawDiagram(JigsawDiagramKind kind, QWidget* parent = nullptr);
    [[nodiscard]] JigsawDiagramKind kind() const { return kind_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    JigsawDiagramKind kind_;
    JigsawCut cut_;
    // Painted once: every piece clips its part of it.
    QImage art_;
};

// Opens the sheet on its first page; completes when it closes.
QCoro::Task<void> showJigsawRules(QWidget* context);

} // namespace kavo::jigsaw
