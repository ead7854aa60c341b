// The C boundary of the plug-in: the factory that the host calls for every call object, and the functions
// through which the property-page VIs fetch their data. Nothing but a null call leaves the factory on
// failure, and nothing at all leaves the page functions: the VIs have no channel for errors.
#include <string>
#include <vector>

#include "call/DaqCall.h"
#include "exports/DaqExports.h"
#include "host/CKivoUtility.h"
#include "host/IQoKivoCall.h"

using nQoKivoLog210::IQoKivoCall;
using nQoKivoLog210::IQoKivoListCtrl;

extern "C" IQoKivoCall* KivoNewCall(void) { return NewDaqCall(); }

// Each page function asks the host once for the call whose pages are open and, when there is one, fills
// fresh containers through the call's own operations before copying them into the VI's handles. Without a
// current call, or when anything fails, the handles keep what they held before the failure.

extern "C" void Daq_Input_GetParamData(LStrArray** names, LStrArray** values) {
    try {
        IQoKivoCall* call = IQoKivoListCtrl::GetCurrentPropertyCall();
        if (call == nullptr) return;
        std::vector<std::string> nameList;
        std::vector<std::string> valueList;
        call->SetPageInputParamData(nameList, valueList);
        CKivoUtility::StringToVexa(nameList, names);
        CKivoUtility::StringToVexa(valueList, values);
    } catch (...) {
    }
}

extern "C" void Daq_Output_GetParamData(LStrArray** names, LStrArray** values) {
    try {
        IQoKivoCall* call = IQoKivoListCtrl::GetCurrentPropertyCall();
        if (call == nullptr) return;
        std::vector<std::string> nameList;
        std::vector<std::string> valueList;
        call->SetPageOutputParamData(nameList, valueList);
        CKivoUtility::StringToVexa(nameList, names);
        CKivoUtility::StringToVexa(valueList, values);
    } catch (...) {
    }
}

extern "C" void Daq_Output_GetRetvalData(LStr** status, LStr** description) {
    try {
        IQoKivoCall* call = IQoKivoListCtrl::GetCurrentPropertyCall();
        if (call == nullptr) return;
        std::string statusText;
        std::string descriptionText;
        call->SetPageRetvalData(statusText, descriptionText);
        CKivoUtility::StringToVexa(statusText, status);
        CKivoUtility::StringToVexa(descriptionText, description);
    } catch (...) {
    }
}

extern "C" void Daq_Buffer_GetBufferData(LStrArray** names) {
    try {
        IQoKivoCall* call = IQoKivoListCtrl::GetCurrentPropertyCall();
        if (call == nullptr) return;
        std::vector<std::string> nameList;
        call->SetPageBufferData(nameList);
        CKivoUtility::StringToVexa(nameList, names);
    } catch (...) {
    }
}

extern "C" void Daq_Buffer_GetParamData(int32_t index, LStr** text, LStrArray** lines) {
    try {
        IQoKivoCall* call = IQoKivoListCtrl::GetCurrentPropertyCall();
        if (call == nullptr) return;
        std::string bufferText;
        std::vector<std::string> lineList;
        call->SetPageBufferParamData(index, bufferText, lineList);
        CKivoUtility::StringToVexa(bufferText, text);
        CKivoUtility::StringToVexa(lineList, lines);
    } catch (...) {
    }
}
