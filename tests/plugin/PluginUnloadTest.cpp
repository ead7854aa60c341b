// Loading and unloading the plug-in as the host does: the database is bound by the first call and
// released exactly once when the plug-in goes; a plug-in that never made a call never touches it.
#include <gtest/gtest.h>

#include "exports/DaqExports.h"
#include "host/IQoKivoCall.h"
#include "plugin/PluginPath.h"

using kivotest::DatabaseIsLoaded;
using kivotest::kPluginPath;

TEST(PluginUnload, WithoutCallsLoadsAndFreesNoDatabase) {
    HMODULE plugin = LoadLibraryA(kPluginPath);
    ASSERT_NE(plugin, nullptr) << "the built plug-in must load";
    EXPECT_NE(GetProcAddress(plugin, "KivoNewCall"), nullptr);
    EXPECT_FALSE(DatabaseIsLoaded()) << "loading the plug-in must not bind the database";
    ASSERT_TRUE(FreeLibrary(plugin));
    EXPECT_FALSE(DatabaseIsLoaded());
}

TEST(PluginUnload, AfterCallsFreesTheDatabaseExactlyOnce) {
    HMODULE plugin = LoadLibraryA(kPluginPath);
    ASSERT_NE(plugin, nullptr);
    auto newCall = reinterpret_cast<tKivoNewCall>(reinterpret_cast<void*>(GetProcAddress(plugin, "KivoNewCall")));
    ASSERT_NE(newCall, nullptr);

    nQoKivoLog210::IQoKivoCall* first = newCall();
    nQoKivoLog210::IQoKivoCall* second = newCall();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(DatabaseIsLoaded()) << "the first call binds the database";

    // A reference of our own: if the plug-in released the database more than once, ours would be gone
    // with it; if it did not release it, the library would outlive our reference.
    HMODULE ours = LoadLibraryA("qostdbu");
    ASSERT_NE(ours, nullptr);

    delete first;  // the host destroys its calls before it unloads the plug-in
    delete second;
    EXPECT_TRUE(DatabaseIsLoaded()) << "destroying calls leaves the shared formatter and its binding";
    ASSERT_TRUE(FreeLibrary(plugin));
    EXPECT_TRUE(DatabaseIsLoaded()) << "the plug-in released the database more than once";
    ASSERT_TRUE(FreeLibrary(ours));
    EXPECT_FALSE(DatabaseIsLoaded()) << "the plug-in did not release the database at unload";
}
