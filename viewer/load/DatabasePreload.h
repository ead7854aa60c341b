// The attribute database that the viewer hands the plug-in: loaded by its full path before the plug-in's
// first call, so that the plug-in's load by bare name finds that module; and its table, checked first.
#pragma once

#include <stdexcept>
#include <string>

namespace kivo::viewer {

// The sample database in the viewer's own tree (viewer/load/ViewerTree.h), <libraries>/qostdbu/sample/
// qostdbu.dll (libqostdbu.so), or "" when there is none.
std::string SampleDatabasePath();

// A database that cannot be loaded, with the system's reason.
class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Holds the chosen database loaded for the viewer's lifetime; for "system" (or no path) it loads nothing.
// It must outlive the plug-in, which releases its own reference when it is unloaded.
class DatabasePreload {
public:
    explicit DatabasePreload(const std::string& path);  // throws DatabaseError
    ~DatabasePreload();
    DatabasePreload(const DatabasePreload&) = delete;
    DatabasePreload& operator=(const DatabasePreload&) = delete;

private:
    void* library = nullptr;
};

// The qostdbu module loaded in the process, as the plug-in's load by name finds it (asked of the loader,
// loading nothing).
struct tLoadedDatabase {
    bool loaded = false;
    std::string file;               // the file it came from
    bool answersFromTable = false;  // the sample database (or a test build of it), which reads the table
};
tLoadedDatabase LoadedDatabase();

// The line for standard error when the plug-in made its calls without a database, or with one that reads
// no table while a table was given; "" when the database it bound is as the command line asked. table: the
// attribute table given on the command line ("": none given). Asked while the plug-in, which holds the
// database it bound, is still loaded.
std::string DatabaseWarning(const std::string& table);

// A table that cannot serve as the sample database's table.
class TableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads and checks the attribute table at path as the sample database would read it; throws TableError with
// one line that names the fault (for JSON syntax, its line and column).
void CheckAttributeTable(const std::string& path);

}  // namespace kivo::viewer
