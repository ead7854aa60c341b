# Run by cpack after it packs each package, before it copies the package beside the others: the ZIP and the
# .tar.gz made again with their entries in order (cpack adds them in the order the folders list them), and
# SHA256SUMS there, over this build's packages, each under its file name.

if(CPACK_GENERATOR MATCHES "^(ZIP|TGZ)$")
    file(GLOB_RECURSE entries RELATIVE "${CPACK_TOPLEVEL_DIRECTORY}" "${CPACK_TEMPORARY_DIRECTORY}/*")
    list(SORT entries)
    list(JOIN entries "\n" text)
    set(list_file "${CPACK_TOPLEVEL_DIRECTORY}/entries.txt")
    file(WRITE "${list_file}" "${text}\n")
    foreach(package IN LISTS CPACK_PACKAGE_FILES)
        file(REMOVE "${package}")
        if(CPACK_GENERATOR STREQUAL "ZIP")
            # The archiver would keep each file's access and change times in the ZIP's entries.
            execute_process(COMMAND python3 "${CMAKE_CURRENT_LIST_DIR}/make-zip.py" "${package}"
                                    "${CPACK_TOPLEVEL_DIRECTORY}" "${list_file}" "$ENV{SOURCE_DATE_EPOCH}"
                            COMMAND_ERROR_IS_FATAL ANY)
        else()
            # The time as the archiver reads it; SOURCE_DATE_EPOCH is the one TIMESTAMP gives.
            string(TIMESTAMP mtime "%a, %d %b %Y %H:%M:%S GMT" UTC)
            execute_process(COMMAND "${CMAKE_COMMAND}" -E tar cfz "${package}" --format=gnutar
                                    "--mtime=${mtime}" "--files-from=${list_file}"
                            WORKING_DIRECTORY "${CPACK_TOPLEVEL_DIRECTORY}" COMMAND_ERROR_IS_FATAL ANY)
        endif()
    endforeach()
endif()

foreach(package IN LISTS CPACK_PACKAGE_FILES)
    cmake_path(GET package FILENAME name)
    file(SHA256 "${package}" sum)
    set(sums_${name} "${sum}")
endforeach()
set(sums "${CPACK_PACKAGE_DIRECTORY}/SHA256SUMS")
if(EXISTS "${sums}")
    # The other generators' packages of this run keep their lines.
    file(STRINGS "${sums}" lines)
    foreach(line IN LISTS lines)
        if(line MATCHES "^([0-9a-f]+)  (.+)$")
            if(NOT DEFINED sums_${CMAKE_MATCH_2})
                set(sums_${CMAKE_MATCH_2} "${CMAKE_MATCH_1}")
            endif()
        endif()
    endforeach()
endif()
set(text "")
foreach(name IN LISTS KIVO_PACKAGE_FILES)
    if(DEFINED sums_${name})
        string(APPEND text "${sums_${name}}  ${name}\n")
    endif()
endforeach()
file(WRITE "${sums}" "${text}")
