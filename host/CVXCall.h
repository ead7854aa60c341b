// The host's call class for driver calls made through the graphical-language binding, with its own form of
// the call description.
#pragma once

#include "host/CVISACall.h"

namespace nQoKivoLog210 {

class QOKIVO_VX_API CVXCall : public CVISACall {
public:
    CVXCall();
    ~CVXCall() override;

    IQoKivoCall* Clone() override;  // a CVXCall copy, or null
    // The graphical-language forms, through GetFormat():
    //   input:  "name {v1 | v2 | ...}"
    //   output: "name {v1 | v2 | ...} => {w1 | ...}"
    void FormatCallDescriptionInput() override;
    void FormatCallDescriptionOutput() override;

protected:
    CVXCall(const CVXCall& other);
};

}  // namespace nQoKivoLog210
