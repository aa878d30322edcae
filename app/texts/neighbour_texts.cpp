// The registry of borrowed text lookups.
#include "texts/neighbour_texts.h"

#include <QMutex>

#include <memory>

namespace kavo {
namespace {

struct Registry {
    QMutex mutex;
    std::shared_ptr<const NeighbourTexts> texts = std::make_shared<const NeighbourTexts>();
};

Registry& registry()
{
    // Process-wide: constant text tables, the same for every program.
    static Registry instance;
    return instance;
}

std::shared_ptr<const NeighbourTexts> current()
{
    auto& reg = registry();
    QMutexLocker lock(&reg.mutex);
    return reg.texts;
}

} // namespace

void registerNeighbourTexts(NeighbourTexts texts)
{
    auto next = std::make_shared<const NeighbourTexts>(std::move(texts));
    auto& reg = registry();
    QMutexLocker lock(&reg.mutex);
    reg.texts = std::move(next);
}

// Replaces one member of the registered lookups, keeping the others.
template <typename Lookup>
void registerOne(Lookup NeighbourTexts::*member, Lookup lookup)
{
    auto& reg = registry();
    QMutexLocker lock(&reg.mutex);
    auto next = std::make_shared<NeighbourTexts>(*reg.texts);
    (*next).*member = std::move(lookup);
    reg.texts = std::move(next);
}

void registerLinkedDeviceErrorText(std::function<std::optional<QString>(AppLanguage, const QString& detail)> lookup)
{
    registerOne(&NeighbourTexts::linkedDeviceErrorText, std::move(lookup));
}

void registerComposerText(std::function<QString(AppLanguage, const QString& key)> lookup)
{
    registerOne(&NeighbourTexts::composerText, std::move(lookup));
}

void registerSettingsText(std::function<QString(AppLanguage, const QString& key)> lookup)
{
    registerOne(&NeighbourTexts::settingsText, std::move(lookup));
}

void registerPersonalText(std::function<QString(AppLanguage, const QString& key)> lookup)
{
    registerOne(&NeighbourTexts::personalText, std::move(lookup));
}

QString composerText(AppLanguage language, const QString& key)
{
    const auto texts = current();
    return texts->composerText ? texts->composerText(language, key) : key;
}

QString settingsText(AppLanguage language, const QString& key)
{
    const auto texts = current();
    return texts->settingsText ? texts->settingsText(language, key) : key;
}

std::optional<QString> linkedDeviceErrorText(AppLanguage language, const QString& detail)
{
    const auto texts = current();
    return texts->linkedDeviceErrorText ? texts->linkedDeviceErrorText(language, detail) : std::nullopt;
}

QString personalText(AppLanguage language, const QString& key)
{
    const auto texts = current();
    return texts->personalText ? texts->personalText(language, key) : key;
}

QString linkedDeviceText(AppLanguage language, const QString& key)
{
    const auto texts = current();
    return texts->linkedDeviceText ? texts->linkedDeviceText(language, key) : key;
}

} // namespace kavo
