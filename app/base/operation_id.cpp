#include "base/operation_id.h"

#include "base/clock.h"

#include <QRandomGenerator>

namespace kavo {

QString newOperationId(const Clock& clock)
{
    // QRandomGenerator::system() draws from the operating system's secure source.
    const quint32 random = QRandomGenerator::system()->generate();
    return QString::number(clock.now().micros()) + u'-' + QString::number(random);
}

} // namespace kavo
