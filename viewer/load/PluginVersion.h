// The version of a plug-in, read from the mark in the file that the system loaded it from.
#pragma once

#include <string>

namespace kivo::viewer {

// The product and version that the mark "@(#)QoKivoDaq VERSION" in the file names ("QoKivoDaq 0.2.0"), or ""
// when the file has none or cannot be read.
std::string VersionMark(const std::string& file);

// What --version prints: the viewer's version, then the plug-in's from the file that was loaded. Throws
// PluginError when the plug-in cannot be loaded.
std::string VersionText(const std::string& pluginPath);

}  // namespace kivo::viewer
