// The call interface's out-of-line destructor, which anchors its virtual table in QoKivoClasses.
#include "host/IQoKivoCall.h"

namespace nQoKivoLog210 {

IQoKivoCall::~IQoKivoCall() = default;

}  // namespace nQoKivoLog210
