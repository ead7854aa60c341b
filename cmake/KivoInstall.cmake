# What an installation holds, and the package that cpack makes of it: the plug-in, the host stand-in's
# libraries, the viewer with the sample database and session, the README and the licence. The viewer finds
# the rest relative to itself, so everything keeps the build tree's layout below bin/: the plug-in beside
# it, the sample database in qostdbu/sample/ with its table, the bundled samples in samples/. Nothing from
# the tests is installed.

# kivo_install(target DESTINATION dir DESCRIPTION text): one installed program or library, and the
# description of its version resource. Import libraries are for building against the library, which no
# installation does.
function(kivo_install target)
    cmake_parse_arguments(I "" "DESTINATION;DESCRIPTION" "" ${ARGN})
    kivo_describe(${target} "${I_DESCRIPTION}")
    # Linked once with the installed RUNPATH ($ORIGIN, as in the build tree): rewriting it at install time
    # would make CMake leave an empty entry in the build tree's RUNPATH, and the loader reads an empty
    # entry as the current directory.
    set_target_properties(${target} PROPERTIES BUILD_WITH_INSTALL_RPATH ON)
    install(TARGETS ${target}
            RUNTIME DESTINATION "${I_DESTINATION}"
            LIBRARY DESTINATION "${I_DESTINATION}"
            ARCHIVE DESTINATION lib COMPONENT development EXCLUDE_FROM_ALL)
endfunction()

kivo_install(QoKivoDaq DESTINATION bin DESCRIPTION "QoKivoDaq format plug-in for data-acquisition driver calls")
kivo_install(QoKivoClasses DESTINATION bin DESCRIPTION "QoKivoDaq host stand-in: call classes")
kivo_install(QoKivoVV DESTINATION bin DESCRIPTION "QoKivoDaq host stand-in: formatters")
kivo_install(QoKivoVX DESTINATION bin DESCRIPTION "QoKivoDaq host stand-in: graphical-language calls")
kivo_install(kivo-view DESTINATION bin DESCRIPTION "QoKivoDaq trace viewer")
kivo_install(qostdbu_sample DESTINATION bin/qostdbu/sample DESCRIPTION "QoKivoDaq sample attribute database")
if(TARGET kivocompat)
    kivo_install(kivocompat DESTINATION bin DESCRIPTION "QoKivoDaq Win32 compatibility layer")
endif()
install(FILES samples/attributes.json DESTINATION bin/qostdbu/sample RENAME qostdbu.json)
install(FILES samples/session.json samples/attributes.json DESTINATION bin/samples)
install(FILES README.md LICENSE DESTINATION .)
if(WIN32)
    # Host and plug-in share one C++ runtime: its DLLs go beside the programs. The compiler's copies carry
    # their debugging information (libstdc++ 21 MB of 25); a stripped installation (the packages) leaves
    # it out, as it does for the project's own binaries.
    install(PROGRAMS ${KIVO_RUNTIME_DLLS} DESTINATION bin)
    foreach(runtime IN LISTS KIVO_RUNTIME_DLLS)
        cmake_path(GET runtime FILENAME name)
        install(CODE "if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-debug \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/${name}\"
                    COMMAND_ERROR_IS_FATAL ANY)
endif()")
    endforeach()
endif()

# The packages: a ZIP of the win32 installation, a .tar.gz of the native one, in build/<preset>/packages/.
set(CPACK_PACKAGE_NAME "${PROJECT_NAME}")
set(CPACK_PACKAGE_VENDOR "the ${PROJECT_NAME} developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "A format plug-in that shows traced data-acquisition driver calls")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_RESOURCE_FILE_README "${PROJECT_SOURCE_DIR}/README.md")
if(WIN32)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_SYSTEM_NAME win32)
else()
    set(CPACK_GENERATOR TGZ)
    string(TOLOWER "${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}" CPACK_SYSTEM_NAME)
endif()
set(CPACK_PACKAGE_FILE_NAME "${PROJECT_NAME}-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME}")
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/packages")
set(CPACK_STRIP_FILES ON)
# The package's file, for the tests of the installed copy.
if(WIN32)
    set(KIVO_PACKAGE "${CPACK_PACKAGE_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.zip")
else()
    set(KIVO_PACKAGE "${CPACK_PACKAGE_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.tar.gz")
endif()
include(CPack)
