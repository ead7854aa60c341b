// The plug-in's call object: a host call of the graphical-language binding that knows which types are
// buffers, which formatter turns values into text, how errors are coloured and what its pages show.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/CVXCall.h"

class CDaqFormat;

class CDaqCall : public nQoKivoLog210::CVXCall {
public:
    CDaqCall();  // the host base part, then the shared formatter
    ~CDaqCall() override;
    CDaqCall& operator=(const CDaqCall&) = delete;

    void ShowProperties(std::string& title, std::vector<std::string>& pages) const override;
    nQoKivoLog210::IQoKivoCall* Clone() override;  // a copy sharing the formatter, or null
    // 0x3030FF when the output record reports an error status; the host's colour otherwise.
    unsigned long GetTextDisplayColor() const override;
    // The graphical-language form when the side's record came through that binding (kind 1), the
    // C-binding form otherwise.
    void FormatCallDescriptionInput() override;
    void FormatCallDescriptionOutput() override;
    void SetPageInputParamData(std::vector<std::string>& names, std::vector<std::string>& values) override;
    void GetAuxiliaryPair(int32_t& first, int32_t& second) override;  // both 0
    void SetPageOutputParamData(std::vector<std::string>& names, std::vector<std::string>& values) override;
    void SetPageRetvalData(std::string& status, std::string& description) override;
    void SetPageBufferData(std::vector<std::string>& names) override;
    int32_t GetAuxiliaryCode(int32_t first, int32_t second) override;  // 2
    nQoKivoLog210::CVisaGenericFormat* GetFormat() override;  // the shared formatter
    // 2, 4, 6, 8, 10, 12, 18, 20, 41 and 102.
    bool IsBufferType(int32_t type) override;

    CDaqFormat* Formatter() const { return formatter; }

protected:
    // Type 102: one "%08lX:  " line per element; every other type: the host's listing.
    void FormatDataList(std::string* const lines, std::string& text, const tBufferInfo* info, bool flag,
                        int count) const override;

private:
    CDaqCall(const CDaqCall& other);  // for Clone: the host's copy, the same formatter

    bool IsGetAttributeCall() const;
    bool FindMatchingBufferName(int32_t index, bool& prefix) const;

    CDaqFormat* formatter;
};

// A new call for the host, or null when it cannot be made; lets no exception out.
nQoKivoLog210::IQoKivoCall* NewDaqCall() noexcept;
