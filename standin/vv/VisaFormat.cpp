// The host's driver formatter: session handles in hexadecimal, everything else as the generic formatter.
#include "host/CVisaFormat.h"
#include "host/IQoKivoLogger.h"
#include "host/QoKivoParamTypes.h"
#include "standin/vv/BaseFormatCalls.h"
#include "standin/vv/GenericFormatText.h"

namespace nQoKivoLog210 {

// Formats scalar arguments of a call: a session handle becomes 0x and eight uppercase hexadecimal
// digits, while other types go to GenericScalarText.
CVisaFormat::CVisaFormat() = default;
CVisaFormat::~CVisaFormat() = default;

int32_t CVisaFormat::FormatCallArgScalar(const IQoKivoLogger* record, int32_t index, char* text, bool shortForm,
                                         int32_t* extra, const IQoKivoCall* call) const {
    standin::NoteScalarCall(record, index, text, shortForm, extra, call);
    if (record == nullptr || text == nullptr) return 0;
    int32_t type = 0;
    record->GetParamType(index, type);
    if (type != kParamSessionHandle) return standin::GenericScalarText(record, index, text);
    uint32_t handle = 0;
    record->GetParamUInt32(index, handle);
    text[0] = '0';
    text[1] = 'x';
    // PutUpperHex returns the position behind its digits, so the difference counts the prefix too:
    // handle 0x1A gives "0x0000001A" and 10.
    return static_cast<int32_t>(standin::PutUpperHex(text + 2, handle, 8) - text);
}

CVisaFormat& CVisaFormat::HostFormat() {
    struct tHostFormat final : CVisaFormat {};
    // Built on the first call; later calls return a reference to the same object, which callers
    // therefore share.
    static tHostFormat instance;
    return instance;
}

}  // namespace nQoKivoLog210
