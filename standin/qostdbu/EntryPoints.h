// The marker that puts a C entry point of the attribute database into its export table.
#pragma once

// On Windows the .def file of each variant lists its exports; elsewhere the default visibility does.
#if defined(_WIN32)
#  define QOSTDBU_EXPORT
#else
#  define QOSTDBU_EXPORT __attribute__((visibility("default")))
#endif

// The export by which a program that loaded a qostdbu tells a build of this stand-in, which answers from a
// table, from a driver's own database, which reads none.
constexpr const char kTableReaderMarkName[] = "qostdbuAnswersFromTable";
