// The host's list control, which knows the call whose property pages are open: the host shows the pages of
// several calls at once, one on each of its threads, and each thread's page VIs see their own call.
#include "host/CKivoUtility.h"

namespace nQoKivoLog210 {

namespace {
thread_local IQoKivoCall* currentPropertyCall = nullptr;
}

IQoKivoCall* IQoKivoListCtrl::GetCurrentPropertyCall() { return currentPropertyCall; }

void IQoKivoListCtrl::SetCurrentPropertyCall(IQoKivoCall* call) { currentPropertyCall = call; }

}  // namespace nQoKivoLog210
