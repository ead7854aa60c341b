// Import and export markers for the three host libraries, so one header serves the host and the plug-in.
#pragma once

#if defined(_WIN32)
#  define QOKIVO_EXPORT_ __declspec(dllexport)
#  define QOKIVO_IMPORT_ __declspec(dllimport)
#else
#  define QOKIVO_EXPORT_ __attribute__((visibility("default")))
#  define QOKIVO_IMPORT_ __attribute__((visibility("default")))
#endif

// Each host library defines its own QOKIVO_BUILDING_... while it is compiled; everyone else imports.
#if defined(QOKIVO_BUILDING_CLASSES)
#  define QOKIVO_CLASSES_API QOKIVO_EXPORT_
#else
#  define QOKIVO_CLASSES_API QOKIVO_IMPORT_
#endif

#if defined(QOKIVO_BUILDING_VV)
#  define QOKIVO_VV_API QOKIVO_EXPORT_
#else
#  define QOKIVO_VV_API QOKIVO_IMPORT_
#endif

#if defined(QOKIVO_BUILDING_VX)
#  define QOKIVO_VX_API QOKIVO_EXPORT_
#else
#  define QOKIVO_VX_API QOKIVO_IMPORT_
#endif
