// The quick emoji grid under a composer: 30 % of the screen's height up to 192 px, the 32 emoji in cells of
// at most 52 x 44 px, each a button with the emoji as its tooltip that hands the emoji to its host.
#pragma once

#include <QWidget>

#include <functional>
#include <vector>

class QAbstractButton;
class QScrollArea;

namespace kavo {

// 30 % of the screen height, at most 192.
[[nodiscard]] int chatEmojiPanelHeight(int screenHeight);

class ChatEmojiPanel final : public QWidget {
    Q_OBJECT
public:
    explicit ChatEmojiPanel(std::function<void(const QString&)> insert, QWidget* parent = nullptr);

    [[nodiscard]] const std::vector<QAbstractButton*>& cells() const { return cells_; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();
    [[nodiscard]] int columns() const;

    std::function<void(const QString&)> insert_;
    QScrollArea* scroll_;
    QWidget* grid_;
    std::vector<QAbstractButton*> cells_;
};

} // namespace kavo
