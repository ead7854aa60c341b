// A library that cannot be loaded because a library that it needs is nowhere to be found.
#if defined(_WIN32)
extern "C" __declspec(dllimport) int AbsentValue();
extern "C" __declspec(dllexport) int NeedsAbsentValue() { return AbsentValue(); }
#else
extern "C" int AbsentValue();
extern "C" __attribute__((visibility("default"))) int NeedsAbsentValue() { return AbsentValue(); }
#endif
