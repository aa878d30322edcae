// A shared library that is not an application program: it exports no entry.
extern "C" __attribute__((visibility("default"))) int kavos_something_else() { return 0; }
