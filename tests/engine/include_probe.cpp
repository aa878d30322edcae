// One include, named at compile time: the engine boundary test builds it with the engine's include path.
#include KAVO_PROBE_INCLUDE
