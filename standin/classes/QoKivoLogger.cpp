// The record interface's out-of-line operations; the destructor anchors its virtual table in QoKivoClasses.
#include "host/IQoKivoLogger.h"

namespace nQoKivoLog210 {

IQoKivoLogger::~IQoKivoLogger() = default;

bool IQoKivoLogger::IsParamIgnored(int32_t) const { return false; }

}  // namespace nQoKivoLog210
