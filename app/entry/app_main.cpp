// Start of the application program inside the engine's view.
#include "entry/app_main.h"

#include "engine/app_host.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace kavo {

void startApp(engine::AppHost& host)
{
    QWidget& view = host.view();
    auto* layout = new QVBoxLayout(&view);
    auto* productName = new QLabel(QStringLiteral("Kavos"), &view);
    productName->setObjectName(QStringLiteral("product_name"));
    productName->setAlignment(Qt::AlignCenter);
    QFont font = productName->font();
    font.setPointSizeF(font.pointSizeF() * 2);
    productName->setFont(font);
    layout->addWidget(productName);
}

} // namespace kavo
