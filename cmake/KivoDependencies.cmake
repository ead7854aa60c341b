# The libraries from outside the project, each as an imported target: GoogleTest, and the header-only
# readers of JSON (nlohmann-json, RapidJSON) and of the command line (CLI11).
include(FetchContent)

# GoogleTest: the installed package where there is one for the target system (the native build); the
# cross build finds none and builds it from Debian's sources.
set(KIVO_GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH
    "GoogleTest's sources, built where no GoogleTest package for the target system is installed")
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
FetchContent_Declare(googletest SOURCE_DIR "${KIVO_GOOGLETEST_SOURCE_DIR}" SYSTEM
                     FIND_PACKAGE_ARGS NAMES GTest)
FetchContent_MakeAvailable(googletest)
if(NOT TARGET GTest::gtest_main)
    message(FATAL_ERROR "GoogleTest is missing: install the Debian packages googletest, libgtest-dev and "
                        "libgmock-dev (scripts/install-deps.sh)")
endif()

# Where the cross build finds the header-only libraries' headers: the native system's include folder, of
# which it sees only the libraries' own folders.
set(KIVO_HEADER_LIBRARY_ROOT /usr/include CACHE PATH
    "Where the cross build finds the header-only libraries (each in a folder of its own)")

# kivo_header_library(TARGET name PACKAGE package [INCLUDE_VARIABLE var] FOLDER folder DEBIAN package): the
# imported target of a header-only library. Natively it is the one of the library's CMake package (made
# from the package's include variable where the package defines no target). The cross build makes one of
# its own, over a folder of the build tree that holds the library's folder alone, so that the native
# system's other headers stay out of the cross compiler's search.
function(kivo_header_library)
    cmake_parse_arguments(H "" "TARGET;PACKAGE;INCLUDE_VARIABLE;FOLDER;DEBIAN" "" ${ARGN})
    set(missing "${H_PACKAGE} is missing: install the Debian package ${H_DEBIAN} (scripts/install-deps.sh)")
    if(NOT CMAKE_CROSSCOMPILING)
        find_package(${H_PACKAGE} CONFIG QUIET)
        if(NOT ${H_PACKAGE}_FOUND)
            message(FATAL_ERROR "${missing}")
        endif()
        if(NOT TARGET ${H_TARGET})
            add_library(${H_TARGET} INTERFACE IMPORTED)
            target_include_directories(${H_TARGET} INTERFACE ${${H_INCLUDE_VARIABLE}})
        endif()
        return()
    endif()
    if(NOT EXISTS "${KIVO_HEADER_LIBRARY_ROOT}/${H_FOLDER}")
        message(FATAL_ERROR "${missing}")
    endif()
    set(view "${CMAKE_BINARY_DIR}/external/${H_PACKAGE}")
    kivo_link_folder("${KIVO_HEADER_LIBRARY_ROOT}/${H_FOLDER}" "${view}/${H_FOLDER}")
    add_library(${H_TARGET} INTERFACE IMPORTED)
    target_include_directories(${H_TARGET} SYSTEM INTERFACE "${view}")
endfunction()

kivo_header_library(TARGET nlohmann_json::nlohmann_json PACKAGE nlohmann_json FOLDER nlohmann
                    DEBIAN nlohmann-json3-dev)
kivo_header_library(TARGET RapidJSON::RapidJSON PACKAGE RapidJSON INCLUDE_VARIABLE RAPIDJSON_INCLUDE_DIRS
                    FOLDER rapidjson DEBIAN rapidjson-dev)
kivo_header_library(TARGET CLI11::CLI11 PACKAGE CLI11 FOLDER CLI DEBIAN libcli11-dev)
# RapidJSON scans strings and blanks 16 bytes at a time where the build may assume SSE2 (every x86-64
# target; the i686 build's flags do not). Set for every user of the headers, so that all of them
# instantiate its parser alike.
if(TARGET RapidJSON::RapidJSON AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
    target_compile_definitions(RapidJSON::RapidJSON INTERFACE RAPIDJSON_SSE2)
endif()
