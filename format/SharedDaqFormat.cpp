// The one formatter of the library, made at its first use.
#include "format/DaqFormat.h"

CDaqFormat* GetDaqFormat() {
    // The runtime builds the instance once, under its own guard, and starts afresh if the construction
    // throws. Its destruction is registered at this first use, so at unload it runs before everything the
    // library registered earlier, and releases qostdbu.
    static CDaqFormat instance;
    return &instance;
}
