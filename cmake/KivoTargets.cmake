# The helpers that every folder uses to declare its targets.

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

# kivo_add_test(name SOURCES ... [LIBS ...] [DATABASE variant] [ENVIRONMENT VAR=value ...]
#               [WORKING_DIRECTORY dir] [ARGS ...]): a GoogleTest program, run as one test in both builds.
function(kivo_add_test name)
    cmake_parse_arguments(T "" "DATABASE;WORKING_DIRECTORY" "SOURCES;LIBS;ENVIRONMENT;ARGS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE GTest::gtest_main GTest::gmock ${T_LIBS})
    target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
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
    set(pending "${PROJECT_SOURCE_DIR}")
    while(pending)
        list(POP_FRONT pending dir)
        get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
        foreach(target IN LISTS targets)
            get_target_property(type ${target} TYPE)
            if(type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$")
                kivo_version_resource(${target})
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
endfunction()
