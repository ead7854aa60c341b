// Where the viewer's own parts lie relative to the program: beside it, or in an installed prefix's layout.
#pragma once

#include <string>

namespace kivo::viewer {

// The folders of the viewer's own tree, each with its trailing separator ("" when the program's own folder
// is unknown).
struct tViewerTree {
    std::string libraries;  // the plug-in, the host stand-in's libraries and qostdbu/sample/
    std::string data;       // samples/: the bundled session and attribute table
};

// The build tree and the Windows folder hold everything beside the program. An installed prefix, and the
// unpacked native package, hold the program in <prefix>/bin/, the libraries in <prefix>/lib/qokivodaq/ and
// the data in <prefix>/share/qokivodaq/, as cmake/KivoInstall.cmake installs them; the plug-in's file
// tells which of the two the program is in.
tViewerTree ViewerTree();

// The plug-in's file as the system names a library: QoKivoDaq.dll, libQoKivoDaq.so.
extern const char kPluginFileName[];

}  // namespace kivo::viewer
