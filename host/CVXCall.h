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
    // The graphical-language forms, through GetFormat(), with "set" or "get" after the name when the input
    // record holds an attribute ID entry of type 99 or 100:
    //   input:  "[name] set {v1 | v2 | ...}"
    //   output: "[name] set {v1 | v2 | ...} => {w1 | ...}"
    void FormatCallDescriptionInput() override;
    void FormatCallDescriptionOutput() override;

protected:
    CVXCall(const CVXCall& other);
};

}  // namespace nQoKivoLog210
