// The guandan positions of the screen tests and of the screens tool, read where they stand in the tree.
#pragma once

#include "base/json.h"
#include "games/guandan/guandan_model.h"

#include <QFile>
#include <QString>

namespace kavo::test {

// The position <folder>/<name>.json; the default view when it cannot be read.
inline guandan::GdView gdPositionIn(const QString& folder, const char* name)
{
    QFile file(folder + QStringLiteral("/%1.json").arg(QLatin1String(name)));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return guandan::GdView::parse(Json::parse(file.readAll().toStdString()));
}

} // namespace kavo::test
