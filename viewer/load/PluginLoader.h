// Loading the format plug-in by path as the host does, and finding its six entry points by name.
#pragma once

#include <stdexcept>
#include <string>

#include "host/KivoPluginEntries.h"

namespace kivo::viewer {

// The plug-in cannot be loaded or lacks an entry point: what() names its path and the system's reason or
// what is missing.
class PluginError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct tPluginEntries {
    tKivoNewCall newCall = nullptr;
    tGetParamData inputParamData = nullptr;     // "Daq_Input_GetParamData"
    tGetParamData outputParamData = nullptr;    // "Daq_Output_GetParamData"
    tGetRetvalData outputRetvalData = nullptr;  // "Daq_Output_GetRetvalData"
    tGetBufferData bufferData = nullptr;        // "Daq_Buffer_GetBufferData"
    tGetBufferParamData bufferParamData = nullptr;  // "Daq_Buffer_GetParamData"
};

// The loaded plug-in; unloading it (FreeLibrary) is the last thing its owner does with it, after every call
// that it made has been destroyed.
class Plugin {
public:
    explicit Plugin(const std::string& path);  // throws PluginError
    ~Plugin();
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    const tPluginEntries& Entries() const { return entries; }
    // The file that the system loaded the plug-in from.
    std::string FilePath() const;

private:
    void* module = nullptr;
    tPluginEntries entries;
};

// The plug-in of the viewer's own tree (viewer/load/ViewerTree.h): QoKivoDaq.dll or libQoKivoDaq.so.
std::string DefaultPluginPath();

// The directory of the running program, with its trailing separator ("" when unknown).
std::string ProgramDirectory();

}  // namespace kivo::viewer
