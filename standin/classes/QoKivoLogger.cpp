// The record interface's out-of-line destructor, which anchors its virtual table in QoKivoClasses.
#include "host/IQoKivoLogger.h"

namespace nQoKivoLog210 {

IQoKivoLogger::~IQoKivoLogger() = default;

}  // namespace nQoKivoLog210
