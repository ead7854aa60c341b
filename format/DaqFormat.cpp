// The formatter's construction and destruction: the database is bound when the formatter is made.
#include "format/DaqFormat.h"

CDaqFormat::CDaqFormat() {
    // A missing or incomplete database leaves the binding unbound: names then show as numbers.
    database.Bind();
}

// The members go first: the database releases qostdbu before the host's part is destroyed.
CDaqFormat::~CDaqFormat() = default;
