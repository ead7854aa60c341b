// Which entries of the search path the database search looks in: absolute ones only, so that a library
// planted in the current directory is never found through an empty or relative entry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format/SystemLibrarySearch.h"

namespace {

struct tCase {
    const char* what;
    const char* path;
    std::vector<std::string> dirs;
};

TEST(SystemLibrarySearch, OnlyAbsoluteEntriesAreSearched) {
#if defined(_WIN32)
    const tCase cases[] = {
        {"a drive path", "C:\\acq\\bin", {"C:\\acq\\bin"}},
        {"forward slashes", "D:/acq/bin", {"D:/acq/bin"}},
        {"a share", "\\\\bench\\acq", {"\\\\bench\\acq"}},
        {"root-relative, as Wine gives a Unix path", "/opt/acq;\\acq", {"/opt/acq", "\\acq"}},
        {"empty entries", ";C:\\acq;;", {"C:\\acq"}},
        {"the current directory", ".;.\\;..\\acq;C:\\acq", {"C:\\acq"}},
        {"relative names", "acq;sub\\dir", {}},
        {"a drive without its root", "C:acq", {}},
        {"nothing", "", {}},
    };
#else
    const tCase cases[] = {
        {"absolute entries in order", "/opt/acq/lib:/usr/local/lib", {"/opt/acq/lib", "/usr/local/lib"}},
        {"the loader's other separator", "/opt/acq/lib;/srv/lib", {"/opt/acq/lib", "/srv/lib"}},
        {"an empty entry, as an unset variable extended gives", ":/nonexistent", {"/nonexistent"}},
        {"empty entries anywhere", "/a::/b:", {"/a", "/b"}},
        {"the current directory", ".:./:../lib:/opt/acq", {"/opt/acq"}},
        {"relative names", "lib:acq/lib", {}},
        {"nothing", "", {}},
    };
#endif
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SearchDirectories(c.path), c.dirs) << "path \"" << c.path << "\"";
    }
}

#if defined(_WIN32)
// PATH as the search reads it, through the wide call: the same rules, and letters that 1252 lacks.
TEST(SystemLibrarySearch, WidePathFollowsTheSameRules) {
    const std::wstring path = L"C:\\\u043A\u0438\u0440;;.\\\u043A\u0438\u0440;\u043A\u0438\u0440;/tmp/\u6F22\u5B57";
    const std::vector<std::wstring> expected = {L"C:\\\u043A\u0438\u0440", L"/tmp/\u6F22\u5B57"};
    EXPECT_EQ(SearchDirectories(path), expected);
    EXPECT_EQ(SearchDirectories(std::wstring(L"C:acq;\\\\bench\\acq")), std::vector<std::wstring>{L"\\\\bench\\acq"});
}
#endif

}  // namespace
