// A library that the viewer's tests never put where the loader looks.
#if defined(_WIN32)
extern "C" __declspec(dllexport) int AbsentValue() { return 7; }
#else
extern "C" __attribute__((visibility("default"))) int AbsentValue() { return 7; }
#endif
