// The one exported C entry of app.so.
extern "C" __attribute__((visibility("default"))) int kavos_app_main() { return 0; }
