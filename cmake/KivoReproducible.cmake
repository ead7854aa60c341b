# What makes the packages' bytes the same from one build to the next: the time of their files, and the flags
# that kivo_build_options gives each target (kivo_reproducible).

# The files of an installation depend on no time and no folder of the build: the packages made twice from
# one commit are the same bytes. The paths of the sources and the build tree stay out of the objects: the
# support library names its source files in its messages, and natively the debugging information would
# change the build ID that the stripped binaries keep. The Windows linker leaves the time out of the PE
# header (and so out of its checksum).
# The compiler uses the last map that matches: the build tree's, which may lie inside the sources.
function(kivo_reproducible target)
    target_compile_options(${target} PRIVATE "-ffile-prefix-map=${PROJECT_SOURCE_DIR}=."
                                             "-ffile-prefix-map=${CMAKE_BINARY_DIR}=build")
    get_target_property(type ${target} TYPE)
    if(WIN32 AND type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$")
        target_link_options(${target} PRIVATE -Wl,--no-insert-timestamp)
    endif()
endfunction()

# The time of the packages' files: the commit's, unless SOURCE_DATE_EPOCH names one.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(KIVO_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
else()
    execute_process(COMMAND git -C "${PROJECT_SOURCE_DIR}" log -1 --format=%ct
                    OUTPUT_VARIABLE KIVO_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE status ERROR_QUIET)
    if(NOT status EQUAL 0 OR KIVO_SOURCE_DATE_EPOCH STREQUAL "")
        # Not a clone (an unpacked source archive): the time of this file, which the archive keeps.
        file(TIMESTAMP "${CMAKE_CURRENT_LIST_FILE}" KIVO_SOURCE_DATE_EPOCH "%s" UTC)
    endif()
endif()
# A new commit changes the time: configure again when the checked-out commit moves.
if(EXISTS "${PROJECT_SOURCE_DIR}/.git")
    execute_process(COMMAND git -C "${PROJECT_SOURCE_DIR}" rev-parse --absolute-git-dir
                    OUTPUT_VARIABLE git_dir OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(EXISTS "${git_dir}/logs/HEAD")
        set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${git_dir}/logs/HEAD")
    endif()
endif()

