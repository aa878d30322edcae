// A plug-in service that the engine tests hand to the test application program.
#pragma once

#include "engine/plugin_registrar.h"

#include <QString>

class GreeterService : public kavo::engine::PluginService {
public:
    [[nodiscard]] virtual QString greet(const QString& name) const = 0;
};

inline constexpr char kGreeterServiceName[] = "kavo.test/greeter";
inline constexpr char kTestAppChannel[] = "kavo.test/app";
inline constexpr char kTestHostChannel[] = "kavo.test/host";
