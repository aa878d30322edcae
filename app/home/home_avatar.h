// A person's or group's placeholder avatar in the home's own views: the first letter of the name on a disc
// whose tint follows the name. The profile pictures' avatar view takes its place once it exists.
#pragma once

#include <QRectF>
#include <QString>

class QPainter;

namespace kavo {

class VeradTokens;

struct HomeAvatar final {
    HomeAvatar() = delete;
    static void paint(QPainter& painter, const QRectF& disc, const QString& name, const VeradTokens& tokens);
};

} // namespace kavo
