// The shared formatter's binding to qostdbu, for each database the process may find: the test program runs
// once per case with its own search path and working directory, and --gtest_filter picks the case.
#include <gtest/gtest.h>

#include "format/AttributeDatabase.h"
#include "format/DaqFormat.h"
#include "plugin/PluginPath.h"

using kivotest::DatabaseIsLoaded;

// The sample database on the search path.
TEST(DatabaseBinding, CompleteDatabaseIsBoundOnce) {
    CDaqFormat* formatter = GetDaqFormat();
    ASSERT_EQ(formatter, GetDaqFormat()) << "one formatter for the whole library";
    const CAttributeDatabase& database = formatter->Database();
    EXPECT_TRUE(database.IsBound());
    EXPECT_NE(database.Library(), nullptr);
    EXPECT_NE(database.AttributeNameEntry(), nullptr);
    EXPECT_NE(database.EnumStringEntry(), nullptr);
}

TEST(DatabaseBinding, BindingABoundBindingLoadsNothing) {
    {
        CAttributeDatabase database;
        ASSERT_TRUE(database.Bind());
        const HMODULE library = database.Library();
        EXPECT_TRUE(database.Bind());
        EXPECT_EQ(database.Library(), library);
    }
    // The binding released the one reference it took; a second load would have kept the library.
    EXPECT_FALSE(DatabaseIsLoaded());
}

// No database anywhere on the search path.
TEST(DatabaseBinding, MissingDatabaseLeavesTheBindingEmpty) {
    const CAttributeDatabase& database = GetDaqFormat()->Database();
    EXPECT_FALSE(database.IsBound());
    EXPECT_EQ(database.Library(), nullptr);
    EXPECT_EQ(database.AttributeNameEntry(), nullptr);
    EXPECT_EQ(database.EnumStringEntry(), nullptr);
    EXPECT_FALSE(DatabaseIsLoaded());
}

// A database that exports only the attribute-name entry point.
TEST(DatabaseBinding, PartialDatabaseIsReleased) {
    const CAttributeDatabase& database = GetDaqFormat()->Database();
    EXPECT_FALSE(database.IsBound());
    EXPECT_EQ(database.Library(), nullptr);
    EXPECT_EQ(database.AttributeNameEntry(), nullptr);
    EXPECT_EQ(database.EnumStringEntry(), nullptr);
    EXPECT_FALSE(DatabaseIsLoaded()) << "a database without both entry points must not stay loaded";
}

// A qostdbu planted in the working directory, and none on the search path.
TEST(DatabaseBinding, PlantedDatabaseInTheWorkingDirectoryIsNotLoaded) {
    const CAttributeDatabase& database = GetDaqFormat()->Database();
    EXPECT_FALSE(database.IsBound()) << "a library in the current directory must never be loaded";
    EXPECT_FALSE(DatabaseIsLoaded());
}

// The same planted copy, which the host itself loaded by its path before the first call: a library of that
// name already in the process is the one bound, wherever it came from.
TEST(DatabaseBinding, PreloadedDatabaseIsTheOneBound) {
#if defined(_WIN32)
    const HMODULE preloaded = LoadLibraryA(".\\qostdbu.dll");
#else
    const HMODULE preloaded = LoadLibraryA("./libqostdbu.so");
#endif
    ASSERT_NE(preloaded, nullptr);
    {
        CAttributeDatabase database;
        ASSERT_TRUE(database.Bind());
        EXPECT_EQ(database.Library(), preloaded);
    }
    EXPECT_TRUE(DatabaseIsLoaded()) << "the binding releases its own reference only";
    EXPECT_TRUE(FreeLibrary(preloaded));
    EXPECT_FALSE(DatabaseIsLoaded());
}
