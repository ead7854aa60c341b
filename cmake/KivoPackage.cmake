# The packages that cpack makes of the installation, in build/<preset>/packages/ with their SHA256SUMS: a
# ZIP of the win32 one; a .tar.gz and a Debian package of the native one. Each is the same bytes when made
# again from the same commit: every file and folder takes the commit's time, the archives list their
# entries in order, and the Debian package's own members take that time too.
set(CPACK_PACKAGE_NAME "${PROJECT_NAME}")
set(CPACK_PACKAGE_VENDOR "the ${PROJECT_NAME} developers")
set(CPACK_PACKAGE_CONTACT "QoKivoDaq developers <qokivodaq@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "format plug-in that shows traced data-acquisition driver calls")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_RESOURCE_FILE_README "${PROJECT_SOURCE_DIR}/README.md")
if(WIN32)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_SYSTEM_NAME win32)
else()
    set(CPACK_GENERATOR TGZ DEB)
    string(TOLOWER "${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}" CPACK_SYSTEM_NAME)
endif()
set(CPACK_PACKAGE_FILE_NAME "${PROJECT_NAME}-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME}")
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/packages")
set(CPACK_STRIP_FILES ON)
set(CPACK_THREADS 0)

# The Debian package: qokivodaq_<version>_<architecture>.deb, below /usr, its dependencies read from the
# binaries by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_NAME "${KIVO_PACKAGE_NAME}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://qokivodaq.example.org/")
# The synopsis is CPACK_PACKAGE_DESCRIPTION_SUMMARY; cpack indents these lines by one space.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "QoKivoDaq turns the parameters of traced calls into a data-acquisition driver
into text for a call-tracing host: attribute IDs as names, values as the names
that the driver's attribute database gives them.
.
This package holds the trace viewer kivo-view, the plug-in and the stand-ins
for the host's libraries that the viewer loads, a sample attribute database
and a sample session.")
set(CPACK_PACKAGING_INSTALL_PREFIX_DEB /usr)
# cpack gives a package with libraries below /usr/lib maintainer scripts that run ldconfig, unless the
# package brings its own; the loader's cache never sees a private folder, so the package needs none, and
# without a postrm, removing it leaves no trace in dpkg's database either. Named here and never made, they
# keep cpack from writing its own (cpack warns that it could not add them).
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${CMAKE_BINARY_DIR}/CMakeFiles/no-maintainer-scripts/postinst"
                                       "${CMAKE_BINARY_DIR}/CMakeFiles/no-maintainer-scripts/postrm")
if(NOT WIN32)
    execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE architecture
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(architecture STREQUAL "")
        set(architecture amd64)
    endif()
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE "${architecture}")
    set(KIVO_DEB "${CPACK_PACKAGE_DIRECTORY}/${KIVO_PACKAGE_NAME}_${PROJECT_VERSION}_${architecture}.deb")
endif()

# Read by cpack for each of its generators: the time of the files, the Debian package's own documents.
set(KIVO_PACKAGE_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/package")
configure_file("${KIVO_PACKAGE_SCRIPTS}/CPackOptions.cmake.in" "${CMAKE_BINARY_DIR}/CPackOptions.cmake" @ONLY)
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_BINARY_DIR}/CPackOptions.cmake")
set(CPACK_PRE_BUILD_SCRIPTS "${KIVO_PACKAGE_SCRIPTS}/PreBuild.cmake")
set(CPACK_POST_BUILD_SCRIPTS "${KIVO_PACKAGE_SCRIPTS}/PostBuild.cmake")

# The package's file, for the tests of the installed copy.
if(WIN32)
    set(KIVO_PACKAGE "${CPACK_PACKAGE_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.zip")
else()
    set(KIVO_PACKAGE "${CPACK_PACKAGE_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.tar.gz")
endif()
include(CPack)
