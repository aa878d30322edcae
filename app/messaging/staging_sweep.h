// The sweep of the image staging folder: it deletes the folder with its contents once per program run (the
// run's image preparation holds the one sweep), before the first preparation, so leftovers of earlier runs
// go and a preparation of this run is never disturbed. Errors are ignored.
#pragma once

#include <QString>

namespace kavo {

class StagingSweep final {
public:
    void sweepOnce(const QString& folder);

private:
    bool swept_ = false;
};

} // namespace kavo
