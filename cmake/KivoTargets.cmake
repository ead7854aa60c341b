# The helpers that every folder uses to declare its targets.

# --- What every target of the project is built with. No compile setting is global: kivo_set_build_options,
# called once after every folder has declared its targets, gives each of the project's own targets these.
option(KIVO_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(KIVO_TSAN "Build with ThreadSanitizer" OFF)
option(KIVO_LIBFUZZER "Build the libFuzzer programs (clang only)" OFF)

# kivo_sanitize(target): the flags of the sanitizer build this is, for the target's compilation and link.
# They go before the target's own options, so that a target can turn one check off after them.
function(kivo_sanitize target)
    set(compile "")
    set(link "")
    if(KIVO_SANITIZE)
        list(APPEND compile -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
        list(APPEND link -fsanitize=address,undefined)
    endif()
    if(KIVO_TSAN)
        list(APPEND compile -fsanitize=thread -fno-omit-frame-pointer)
        list(APPEND link -fsanitize=thread)
    endif()
    if(KIVO_LIBFUZZER AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        # The coverage that libFuzzer steers by, in every library a fuzz target runs through.
        list(APPEND compile -fsanitize=fuzzer-no-link)
    endif()
    if(compile)
        target_compile_options(${target} BEFORE PRIVATE ${compile})
    endif()
    if(link)
        target_link_options(${target} BEFORE PRIVATE ${link})
    endif()
endfunction()

# kivo_build_options(target): the warnings, the hidden symbols (only what a library marks for export leaves
# it; on Linux this also keeps a library unloadable), code fit for shared libraries, the flags that keep the
# packages the same bytes from one build to the next, and the sanitizers.
function(kivo_build_options target)
    target_compile_options(${target} BEFORE PRIVATE -Wall -Wextra)
    set_target_properties(${target} PROPERTIES
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON
        POSITION_INDEPENDENT_CODE ON)
    kivo_reproducible(${target})
    kivo_sanitize(${target})
endfunction()

# kivo_project_targets(out [TYPES regex]): the targets declared in the project's own folders (not those of a
# library built from its sources beside them), of the types that the regex matches.
function(kivo_project_targets out)
    cmake_parse_arguments(P "" "TYPES" "" ${ARGN})
    set(found "")
    set(pending "${PROJECT_SOURCE_DIR}")
    while(pending)
        list(POP_FRONT pending dir)
        get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
        foreach(target IN LISTS targets)
            get_target_property(type ${target} TYPE)
            if(type MATCHES "${P_TYPES}")
                list(APPEND found ${target})
            endif()
        endforeach()
        get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
        foreach(subdir IN LISTS subdirs)
            cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${subdir}" inside)
            if(inside)
                list(APPEND pending "${subdir}")
            endif()
        endforeach()
    endwhile()
    set(${out} "${found}" PARENT_SCOPE)
endfunction()

# kivo_set_build_options(): gives every program and library of the project its build options; called once,
# after every folder has declared its targets.
function(kivo_set_build_options)
    kivo_project_targets(targets
                         TYPES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY|STATIC_LIBRARY|OBJECT_LIBRARY)$")
    foreach(target IN LISTS targets)
        kivo_build_options(${target})
    endforeach()
endfunction()

# --- Headers.
# kivo_link_folder(folder link): makes link a symbolic link to folder, anew when it names another one (a
# build tree whose sources have moved).
function(kivo_link_folder folder link)
    if(IS_SYMLINK "${link}")
        file(READ_SYMLINK "${link}" current)
        if(current STREQUAL folder)
            return()
        endif()
        file(REMOVE "${link}")
    endif()
    cmake_path(GET link PARENT_PATH parent)
    file(MAKE_DIRECTORY "${parent}")
    file(CREATE_LINK "${folder}" "${link}" SYMBOLIC)
endfunction()

# kivo_include_folders(target PUBLIC|PRIVATE|INTERFACE folder...): the target includes the headers of each
# folder of the repository as "folder/File.h" (a folder such as standin/vv as "standin/vv/File.h"), and
# through these no other folder: each is seen through a folder of the build tree that holds it alone.
function(kivo_include_folders target scope)
    foreach(folder IN LISTS ARGN)
        string(REPLACE "/" "-" view_name "${folder}")
        set(view "${CMAKE_BINARY_DIR}/include/${view_name}")
        kivo_link_folder("${PROJECT_SOURCE_DIR}/${folder}" "${view}/${folder}")
        target_include_directories(${target} ${scope} "${view}")
    endforeach()
endfunction()

# kivo_write_file(path text): writes the file only when its text changes, so that a new configuration does
# not make what depends on it out of date (a library linked with it, for one).
function(kivo_write_file path text)
    file(WRITE "${path}.new" "${text}")
    file(COPY_FILE "${path}.new" "${path}" ONLY_IF_DIFFERENT)
    file(REMOVE "${path}.new")
endfunction()

# --- Exported names.
# kivo_export_list(target LIST file): only the names in the list (one a line, or a .def file) leave the
# shared library: on Windows through a .def file, natively through a version script made from the same
# list, which also keeps out the C++ library's template instances (and the unique symbols that would keep
# the library from ever being unloaded).
function(kivo_export_list target)
    cmake_parse_arguments(X "" "LIST" "" ${ARGN})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${X_LIST}")
    file(STRINGS "${X_LIST}" lines)
    set(names "")
    foreach(line IN LISTS lines)
        string(STRIP "${line}" line)
        if(line AND NOT line MATCHES "^(EXPORTS|LIBRARY)( |$)")
            list(APPEND names "${line}")
        endif()
    endforeach()
    if(WIN32)
        if(X_LIST MATCHES "\\.def$")
            target_sources(${target} PRIVATE "${X_LIST}")
        else()
            list(JOIN names "\n    " body)
            set(def "${CMAKE_CURRENT_BINARY_DIR}/${target}.def")
            kivo_write_file("${def}" "EXPORTS\n    ${body}\n")
            target_sources(${target} PRIVATE "${def}")
        endif()
    else()
        list(JOIN names ";\n    " body)
        set(map "${CMAKE_CURRENT_BINARY_DIR}/${target}.map")
        kivo_write_file("${map}" "{\n  global:\n    ${body};\n  local: *;\n};\n")
        target_link_options(${target} PRIVATE "-Wl,--version-script=${map}")
        set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${map}")
    endif()
endfunction()

# --- Tests.

# The directory where a test build of qostdbu (or none) is found; each test chooses one.
set(KIVO_DATABASE_ROOT "${CMAKE_BINARY_DIR}/bin/qostdbu")
file(MAKE_DIRECTORY "${KIVO_DATABASE_ROOT}/none")

# kivo_add_database(target VARIANT name SOURCES ...): a qostdbu library, built as
# bin/qostdbu/<name>/qostdbu.dll (libqostdbu.so natively).
function(kivo_add_database target)
    cmake_parse_arguments(D "" "VARIANT" "SOURCES;LIBS" ${ARGN})
    add_library(${target} SHARED ${D_SOURCES})
    set_target_properties(${target} PROPERTIES
        OUTPUT_NAME qostdbu
        RUNTIME_OUTPUT_DIRECTORY "${KIVO_DATABASE_ROOT}/${D_VARIANT}"
        LIBRARY_OUTPUT_DIRECTORY "${KIVO_DATABASE_ROOT}/${D_VARIANT}"
        ARCHIVE_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/lib/qostdbu/${D_VARIANT}")
    target_link_libraries(${target} PRIVATE ${D_LIBS})
endfunction()

# kivo_test_environment(out DATABASE variant [ENVIRONMENT VAR=value ...]): the environment of a test run
# that finds the qostdbu of the given variant ("none": no database at all) through the system's library
# search, as a host installation would.
function(kivo_test_environment out)
    cmake_parse_arguments(E "" "DATABASE" "ENVIRONMENT" ${ARGN})
    if(NOT E_DATABASE)
        set(E_DATABASE none)
    endif()
    set(dir "${KIVO_DATABASE_ROOT}/${E_DATABASE}")
    if(WIN32)
        set(env "WINEPATH=${dir}")
    else()
        set(env "LD_LIBRARY_PATH=${dir}")
    endif()
    list(APPEND env "LC_ALL=C" ${E_ENVIRONMENT})
    set(${out} "${env}" PARENT_SCOPE)
endfunction()

# kivo_add_test(name SOURCES ... [LIBS ...] [INCLUDES folder...] [DATABASE variant]
#               [ENVIRONMENT VAR=value ...] [WORKING_DIRECTORY dir] [ARGS ...]): a GoogleTest program, run as
# one test in both builds. It includes the test helpers of tests/, the headers of the libraries it links and
# those of the INCLUDES folders (kivo_include_folders), which it links nothing of.
function(kivo_add_test name)
    cmake_parse_arguments(T "" "DATABASE;WORKING_DIRECTORY" "SOURCES;LIBS;INCLUDES;ENVIRONMENT;ARGS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE GTest::gtest_main GTest::gmock ${T_LIBS})
    target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
    if(T_INCLUDES)
        kivo_include_folders(${name} PRIVATE ${T_INCLUDES})
    endif()
    kivo_add_run(${name} COMMAND ${name} ${T_ARGS} DATABASE "${T_DATABASE}"
                 ENVIRONMENT ${T_ENVIRONMENT} WORKING_DIRECTORY "${T_WORKING_DIRECTORY}")
endfunction()

# kivo_add_run(name COMMAND target args... [DATABASE variant] [ENVIRONMENT ...] [WORKING_DIRECTORY dir]):
# a test that runs a built program (under Wine in the win32 build).
function(kivo_add_run name)
    cmake_parse_arguments(R "" "DATABASE;WORKING_DIRECTORY" "COMMAND;ENVIRONMENT" ${ARGN})
    if(NOT R_WORKING_DIRECTORY)
        set(R_WORKING_DIRECTORY "${CMAKE_BINARY_DIR}/bin")
    endif()
    add_test(NAME ${name} COMMAND ${R_COMMAND} WORKING_DIRECTORY "${R_WORKING_DIRECTORY}")
    kivo_set_run_environment(${name} DATABASE "${R_DATABASE}" ENVIRONMENT ${R_ENVIRONMENT})
endfunction()

# kivo_set_run_environment(name [DATABASE variant] [ENVIRONMENT ...]): the environment of a test that runs a
# built program, and the running Wine server it needs in the win32 build.
function(kivo_set_run_environment name)
    cmake_parse_arguments(R "" "DATABASE" "ENVIRONMENT" ${ARGN})
    kivo_test_environment(env DATABASE "${R_DATABASE}" ENVIRONMENT ${R_ENVIRONMENT})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 300)
    if(WIN32)
        set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine)
    endif()
endfunction()

# kivo_add_test_case(name PROGRAM target FILTER pattern [DATABASE variant] [ENVIRONMENT ...]
#                    [WORKING_DIRECTORY dir]): runs the GoogleTest cases of a test program that the filter
# selects, in a process of their own. At least one case must run, none may fail, and the process must
# exit with status 0.
function(kivo_add_test_case name)
    cmake_parse_arguments(C "" "PROGRAM;FILTER;DATABASE;WORKING_DIRECTORY" "ENVIRONMENT" ${ARGN})
    if(NOT C_WORKING_DIRECTORY)
        set(C_WORKING_DIRECTORY "${CMAKE_BINARY_DIR}/bin")
    endif()
    # The program is not the test's first word, so the emulator is named here.
    add_test(NAME ${name}
             COMMAND sh "${PROJECT_SOURCE_DIR}/cmake/check-test-case.sh" -- ${CMAKE_CROSSCOMPILING_EMULATOR}
                     "$<TARGET_FILE:${C_PROGRAM}>" "--gtest_filter=${C_FILTER}"
             WORKING_DIRECTORY "${C_WORKING_DIRECTORY}")
    kivo_set_run_environment(${name} DATABASE "${C_DATABASE}" ENVIRONMENT ${C_ENVIRONMENT})
endfunction()

# kivo_add_export_check(name LIBRARY target LIST file): a test that the built library exports exactly the
# names in the list (one a line, or a .def file).
function(kivo_add_export_check name)
    cmake_parse_arguments(X "" "LIBRARY;LIST" "" ${ARGN})
    if(WIN32)
        set(tool "${CMAKE_OBJDUMP}")
    else()
        find_program(KIVO_NM NAMES nm REQUIRED)
        set(tool "${KIVO_NM}")
    endif()
    add_test(NAME ${name} COMMAND sh "${PROJECT_SOURCE_DIR}/cmake/check-exports.sh" "${tool}"
                                     "$<TARGET_FILE:${X_LIBRARY}>" "${X_LIST}")
endfunction()

# kivo_describe(target text): the description that Windows shows under the file's properties (its version
# resource); targets without one are described by their name.
function(kivo_describe target text)
    set_property(TARGET ${target} PROPERTY KIVO_DESCRIPTION "${text}")
endfunction()

# kivo_version_resource(target): the version resource of one program or library of the win32 build, made
# from cmake/KivoVersion.rc.in with the project's version.
function(kivo_version_resource target)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
        set(KIVO_RC_FILE_TYPE VFT_APP)
    else()
        set(KIVO_RC_FILE_TYPE VFT_DLL)
    endif()
    get_target_property(KIVO_RC_DESCRIPTION ${target} KIVO_DESCRIPTION)
    if(NOT KIVO_RC_DESCRIPTION)
        set(KIVO_RC_DESCRIPTION "${PROJECT_NAME} ${target}")
    endif()
    set(KIVO_RC_INTERNAL_NAME "$<TARGET_FILE_BASE_NAME:${target}>")
    set(KIVO_RC_FILE_NAME "$<TARGET_FILE_NAME:${target}>")
    set(template_file "${PROJECT_SOURCE_DIR}/cmake/KivoVersion.rc.in")
    set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${template_file}")
    file(READ "${template_file}" template)
    string(CONFIGURE "${template}" text @ONLY)
    set(rc "${CMAKE_BINARY_DIR}/generated/version/${target}.rc")
    file(GENERATE OUTPUT "${rc}" CONTENT "${text}")
    target_sources(${target} PRIVATE "${rc}")
endfunction()

# kivo_add_version_resources(): gives every program and library of the project a version resource (win32
# builds only); called once, after every folder has declared its targets.
function(kivo_add_version_resources)
    if(NOT WIN32)
        return()
    endif()
    kivo_project_targets(targets TYPES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$")
    foreach(target IN LISTS targets)
        kivo_version_resource(${target})
    endforeach()
endfunction()
