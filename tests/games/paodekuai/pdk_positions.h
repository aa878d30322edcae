// The paodekuai positions of the screen tests and of the screens tool, read where they stand in the tree.
#pragma once

#include "base/json.h"
#include "games/paodekuai/paodekuai_model.h"

#include <QFile>
#include <QString>

namespace kavo::test {

// The position <folder>/<name>.json; the default view when it cannot be read.
inline paodekuai::PdkView pdkPositionIn(const QString& folder, const char* name)
{
    QFile file(folder + QStringLiteral("/%1.json").arg(QLatin1String(name)));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return paodekuai::PdkView::parse(Json::parse(file.readAll().toStdString()));
}

} // namespace kavo::test
