// An attribute database that is not the sample: both entry points, which know no attribute, and no table.
#include <cstdint>

#if defined(_WIN32)
#define FOREIGN_EXPORT extern "C" __declspec(dllexport)
#else
#define FOREIGN_EXPORT extern "C" __attribute__((visibility("default")))
#endif

FOREIGN_EXPORT int32_t getAttributeNameForIDNative(int32_t, int32_t, int32_t, int32_t, char16_t*, int32_t*) {
    return -1;
}

FOREIGN_EXPORT int32_t getEnumStringForValueNative(int32_t, int32_t, int32_t, int32_t, char16_t*, int32_t*) {
    return -1;
}
