// kivo-view: shows a traced session of driver calls as the host would, through the format plug-in.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include "viewer/CommandLine.h"
#include "viewer/ConsoleText.h"
#include "viewer/FileNames.h"
#include "viewer/ViewTrace.h"
#include "viewer/diff/DiffTraces.h"
#include "viewer/load/DatabasePreload.h"
#include "viewer/load/PluginLoader.h"
#include "viewer/load/PluginVersion.h"
#include "viewer/load/ViewerTree.h"

namespace {

using namespace kivo::viewer;


bool IsReadable(const std::string& path) {
    std::FILE* file = OpenFile(path, "rb");
    if (file == nullptr) return false;
    std::fclose(file);
    return true;
}

// The sample database reads its table from QOSTDBU_TABLE, through the C library or the process
// environment: both must see it.
void SetAttributeTable(const std::string& path) { SetEnvironment("QOSTDBU_TABLE", path); }

int Run(const tOptions& options) {
    std::string attributes = options.attributes;
    if (attributes.empty()) {
        const std::string bundled = ViewerTree().data + "samples/attributes.json";
        if (IsReadable(bundled)) attributes = bundled;
    } else {
        try {
            CheckAttributeTable(attributes);
        } catch (const TableError& error) {
            PrintMessage(std::string("attribute table ") + error.what());
            return kExitBadInput;
        }
    }
    if (!attributes.empty()) SetAttributeTable(attributes);

    tOptions resolved = options;
    if (resolved.plugin.empty()) resolved.plugin = DefaultPluginPath();
    if (resolved.database.empty()) resolved.database = SampleDatabasePath();
    return resolved.diff ? DiffTraces(resolved) : ViewTrace(resolved);
}

}  // namespace

int main(int argc, char** argv) {
#if defined(_WIN32)
    // The output is the same bytes in both builds: no "\r\n" for "\n", and UTF-8 text.
    _setmode(_fileno(stdout), _O_BINARY);
#elif defined(F_SETPIPE_SZ)
    // A JSON document of a long trace is larger than the trace: through a pipe of the default 64 KB the
    // reader at its other end and the viewer take turns for each piece. A pipe of 1 MB (as large as the
    // system lets anyone make one by default) cuts the time that a million calls take to reach jq or less;
    // where the output is no pipe, or the system refuses, it stays as it is.
    fcntl(STDOUT_FILENO, F_SETPIPE_SZ, 1 << 20);
#endif
    try {
        const std::vector<std::string> arguments = ProgramArguments(argc, argv);
        std::vector<const char*> pointers;
        for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
        const tOptions options = ParseCommandLine(static_cast<int>(pointers.size()), pointers.data());
        if (options.help) {
            const std::string usage = UsageText();
            return StreamWriter(stdout).Write(usage) && std::fflush(stdout) == 0 ? 0 : kExitFailure;
        }
        if (options.version) {
            std::string text;
            try {
                text = VersionText(options.plugin.empty() ? DefaultPluginPath() : options.plugin);
            } catch (const PluginError& error) {
                PrintMessage(error.what());
                return kExitBadPlugin;
            }
            return StreamWriter(stdout).Write(text) && std::fflush(stdout) == 0 ? 0 : kExitFailure;
        }
        return Run(options);
    } catch (const tUsageError& error) {
        PrintMessage(error.message + " (kivo-view --help tells more)");
        return kExitBadInput;
    } catch (const std::bad_alloc&) {
        PrintMessage("out of memory");
        return kExitFailure;
    } catch (const std::exception& error) {
        PrintMessage(error.what());
        return kExitFailure;
    }
}
