// The text handles of the host's graphical language, through which the property-page VIs receive data.
#pragma once

#include <cstdint>

// A counted text: cnt bytes in str, no terminator. The host allocates it; a handle is an LStr**.
struct LStr {
    int32_t cnt;
    char str[1];
};

// A counted array of text handles: dimSize handles in elt. A handle to it is an LStrArray**.
struct LStrArray {
    int32_t dimSize;
    LStr** elt[1];
};
