// The miniature of a conversation in a token set: a canvas with an incoming bubble at the start and an
// outgoing one at the end, painted at fixed sizes (the system text size does not scale it) and silent to
// screen readers. With an id its canvas is keyed "theme-preview-canvas-" and the id.
#pragma once

#include "verad/verad_tokens.h"

#include <QWidget>

#include <optional>

class QPainter;

namespace kavo {

struct VeradThemePreviewContent {
    const VeradTokens* tokens = nullptr;
    std::optional<QString> incoming;
    std::optional<QString> outgoing;
};

// Paints the miniature into the box.
void paintVeradThemePreview(QPainter& painter, const QRectF& box, const VeradThemePreviewContent& content);
// The bubbles' boxes of a miniature in the box: incoming first, then outgoing.
[[nodiscard]] std::pair<QRectF, QRectF> veradThemePreviewBubbles(const QRectF& box, const VeradThemePreviewContent& content);

// The four-sided shape a dark miniature is clipped to over a light one: from 62 % of the width on the top
// edge to the right edge and back to 38 % of the width on the bottom edge.
[[nodiscard]] QPainterPath veradDiagonalClip(const QRectF& box);

class VeradThemePreview final : public QWidget {
    Q_OBJECT
public:
    // The tokens must outlive the view (token sets of VeradTokens::of and veradTokensFor do).
    VeradThemePreview(const VeradTokens& tokens, std::optional<QString> id, std::optional<QString> incoming,
                      std::optional<QString> outgoing, int height, QWidget* parent = nullptr);

    void setTokens(const VeradTokens& tokens);
    // A second token set drawn over the right part of the miniature through the diagonal clip.
    void setDiagonalTokens(const VeradTokens* tokens);
    [[nodiscard]] const VeradTokens& tokens() const { return *content_.tokens; }
    [[nodiscard]] const std::optional<QString>& id() const { return id_; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    VeradThemePreviewContent content_;
    const VeradTokens* diagonal_ = nullptr;
    std::optional<QString> id_;
    int height_;
};

} // namespace kavo
