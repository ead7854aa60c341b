// The host's list control, which knows the call whose property pages are open.
#include "host/CKivoUtility.h"

namespace nQoKivoLog210 {

namespace {
IQoKivoCall* currentPropertyCall = nullptr;
}

IQoKivoCall* IQoKivoListCtrl::GetCurrentPropertyCall() { return currentPropertyCall; }

void IQoKivoListCtrl::SetCurrentPropertyCall(IQoKivoCall* call) { currentPropertyCall = call; }

}  // namespace nQoKivoLog210
