// The card of a document: a PDF or document glyph over its name, on the soft accent colour, compact for
// the draft strip, large (with the extension and size under the name) for the draft preview and the
// document reader's fallback.
#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>

namespace kavo {

// The upper-cased extension of the name without its dot; empty when the name has none.
[[nodiscard]] QString documentExtension(const QString& name);
// "PDF · 1.5 MB": the extension (when there is one) and the size (when given), joined by " · ".
[[nodiscard]] QString documentDetail(const QString& name, std::optional<std::int64_t> size);

class DocumentTile final : public QWidget {
public:
    DocumentTile(QString name, std::optional<std::int64_t> size, bool compact, QWidget* parent = nullptr);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] bool compact() const { return compact_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString name_;
    std::optional<std::int64_t> size_;
    bool compact_;
};

} // namespace kavo
