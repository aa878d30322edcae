// The setup page's content: the pictures (the photo tile when a picker is given), the piece counts with the
// grid line, rotation, the players of the online modes and the start button; and the page that answers
// with the setup.
#pragma once

#include "base/life_guard.h"
#include "games/jigsaw/jigsaw_setup.h"

#include <QAbstractButton>
#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;

namespace kavo {
class VeradSwitch;
}

namespace kavo::jigsaw {

class JigsawArtView;

// A selectable chip: the label bold, the caption small below it.
class JigsawOptionChip final : public QAbstractButton {
    Q_OBJECT

public:
    JigsawOptionChip(QString label, QString caption, QWidget* parent);
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString caption_;
};

// A selectable picture tile: the picture with rounded corners, a frame and a check when selected.
class JigsawPictureTile final : public QAbstractButton {
    Q_OBJECT

public:
    JigsawPictureTile(QString name, QWidget* parent);
    // The built-in picture it shows, or none for the photo tile.
    void setArt(const QString& artId, std::int64_t seed);
    void setPhoto(const QImage& photo);
    [[nodiscard]] const QString& artId() const { return artId_; }
    [[nodiscard]] std::int64_t seed() const { return seed_; }
    // The arrow keys move within the grid.
    std::function<void(int key)> onArrow;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString artId_;
    std::int64_t seed_ = 0;
    QImage photo_;
};

class JigsawSetupView final : public QWidget {
    Q_OBJECT

public:
    using PhotoPicker = std::function<QCoro::Task<std::optional<JigsawPhoto>>(QWidget* context)>;
    struct Inputs {
        QString mode;
        std::function<void(JigsawSetup)> onStart;
        PhotoPicker pickPhoto; // the photo tile is offered only with a picker
        QWidget* resumeCard = nullptr; // shown above the pictures when given
        std::optional<std::uint32_t> base; // the tiles' base seed; a fresh one when none
    };
    explicit JigsawSetupView(Inputs inputs, QWidget* parent = nullptr);

    [[nodiscard]] const JigsawSetupChoices& choices() const { return choices_; }
    // The art aspect of the screen the view is shown on.
    [[nodiscard]] JigsawAspect artAspect() const;
    // Shows a short message at the bottom of the page.
    void showMessage(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void build();
    void sync();
    QCoro::Task<void> pick();

    Inputs in_;
    JigsawSetupChoices choices_;
    JigsawPictureTile* photoTile_ = nullptr;
    std::vector<JigsawPictureTile*> tiles_;
    std::vector<std::pair<int, JigsawOptionChip*>> pieceChips_;
    std::vector<std::pair<int, JigsawOptionChip*>> playerChips_;
    QLabel* selection_ = nullptr;
    QLabel* photoNote_ = nullptr;
    QLabel* gridLine_ = nullptr;
    QLabel* message_ = nullptr;
    VeradSwitch* rotate_ = nullptr;
    QPushButton* start_ = nullptr;
    LifeGuard life_;
};

// Pushes the setup page; the setup when the player starts, none when the page is left otherwise.
QCoro::Task<std::optional<JigsawSetup>> showJigsawSetup(QWidget* context, QString mode,
                                                         JigsawSetupView::PhotoPicker pickPhoto = {});

} // namespace kavo::jigsaw
