# What an installation holds, and the packages that cpack makes of it: the plug-in, the host stand-in's
# libraries, the viewer with the sample database and session, the README, the licence and the release notes.
# Nothing from the tests is installed.
#
# Natively the installation follows the GNU layout, so that a prefix such as /usr or /usr/local takes it as
# it takes any other program: the viewer in bin/, the libraries that only the viewer loads as private
# libraries in lib/qokivodaq/ (the sample database in its own folder there, so that no search by name finds
# it by chance), the samples in share/qokivodaq/samples/ and the documents in share/doc/qokivodaq/. The
# viewer finds the rest relative to itself (viewer/load/ViewerTree.cpp knows these folders). On Windows the
# installation is one flat folder, as Windows users expect a program's folder: the programs and libraries
# at its top beside the documents, as the build tree's bin/ has them, with the sample database and the
# samples in their folders.
include(GNUInstallDirs)

set(KIVO_PACKAGE_NAME qokivodaq)
if(WIN32)
    set(KIVO_INSTALL_BINDIR .)
    set(KIVO_INSTALL_LIBDIR .)
    set(KIVO_INSTALL_DATADIR .)
    set(KIVO_INSTALL_DOCDIR .)
else()
    set(KIVO_INSTALL_BINDIR "${CMAKE_INSTALL_BINDIR}")
    # Not CMAKE_INSTALL_LIBDIR: a private folder is the same on every system, multiarch or not.
    set(KIVO_INSTALL_LIBDIR "lib/${KIVO_PACKAGE_NAME}")
    set(KIVO_INSTALL_DATADIR "${CMAKE_INSTALL_DATAROOTDIR}/${KIVO_PACKAGE_NAME}")
    set(KIVO_INSTALL_DOCDIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/${KIVO_PACKAGE_NAME}")
endif()

# What the packages hold, built alone by scripts/package.sh.
add_custom_target(kivo_packaged)

# kivo_install(target DESTINATION dir DESCRIPTION text [RUNPATH path]): one installed program or library,
# and the description of its version resource. Import libraries are for building against the library,
# which no installation does.
function(kivo_install target)
    cmake_parse_arguments(I "" "DESTINATION;DESCRIPTION;RUNPATH" "" ${ARGN})
    kivo_describe(${target} "${I_DESCRIPTION}")
    add_dependencies(kivo_packaged ${target})
    # Linked once with the installed RUNPATH, which serves the build tree too: rewriting it at install time
    # would make CMake pad the build tree's RUNPATH with an empty entry, which the loader reads as the
    # current directory. A library's is its own folder ($ORIGIN); the viewer's names the installed
    # libraries' folder first, then its own, where they lie in the build tree.
    if(NOT I_RUNPATH)
        set(I_RUNPATH "$ORIGIN")
    endif()
    set_target_properties(${target} PROPERTIES BUILD_WITH_INSTALL_RPATH ON INSTALL_RPATH "${I_RUNPATH}")
    install(TARGETS ${target}
            RUNTIME DESTINATION "${I_DESTINATION}"
            LIBRARY DESTINATION "${I_DESTINATION}"
            ARCHIVE DESTINATION lib COMPONENT development EXCLUDE_FROM_ALL)
endfunction()

set(database_dir "${KIVO_INSTALL_LIBDIR}/qostdbu/sample")
kivo_install(QoKivoDaq DESTINATION "${KIVO_INSTALL_LIBDIR}"
             DESCRIPTION "QoKivoDaq format plug-in for data-acquisition driver calls")
kivo_install(QoKivoClasses DESTINATION "${KIVO_INSTALL_LIBDIR}" DESCRIPTION "QoKivoDaq host stand-in: call classes")
kivo_install(QoKivoVV DESTINATION "${KIVO_INSTALL_LIBDIR}" DESCRIPTION "QoKivoDaq host stand-in: formatters")
kivo_install(QoKivoVX DESTINATION "${KIVO_INSTALL_LIBDIR}"
             DESCRIPTION "QoKivoDaq host stand-in: graphical-language calls")
if(WIN32)
    kivo_install(kivo-view DESTINATION "${KIVO_INSTALL_BINDIR}" DESCRIPTION "QoKivoDaq trace viewer")
else()
    kivo_install(kivo-view DESTINATION "${KIVO_INSTALL_BINDIR}" DESCRIPTION "QoKivoDaq trace viewer"
                 RUNPATH "$ORIGIN/../${KIVO_INSTALL_LIBDIR}:$ORIGIN")
endif()
kivo_install(qostdbu_sample DESTINATION "${database_dir}" DESCRIPTION "QoKivoDaq sample attribute database")
if(TARGET kivocompat)
    kivo_install(kivocompat DESTINATION "${KIVO_INSTALL_LIBDIR}" DESCRIPTION "QoKivoDaq Win32 compatibility layer")
endif()
add_dependencies(kivo_packaged kivo_view_samples)
if(WIN32)
    # The sample database's own table, for a host that loads it without the viewer; natively the table is
    # data and stays in share/, where the viewer hands it to the database.
    install(FILES samples/attributes.json DESTINATION "${database_dir}" RENAME qostdbu.json)
endif()
install(FILES samples/session.json samples/attributes.json DESTINATION "${KIVO_INSTALL_DATADIR}/samples")
install(FILES README.md LICENSE CHANGELOG.md DESTINATION "${KIVO_INSTALL_DOCDIR}")
# The viewer's manual, where the README's link to it leads.
install(FILES viewer/README.md DESTINATION "${KIVO_INSTALL_DOCDIR}/viewer")
if(WIN32)
    # Host and plug-in share one C++ runtime: its DLLs go beside the programs. The compiler's copies carry
    # their debugging information (libstdc++ 21 MB of 25); a stripped installation (the packages) leaves
    # it out, as it does for the project's own binaries.
    install(PROGRAMS ${KIVO_RUNTIME_DLLS} DESTINATION "${KIVO_INSTALL_BINDIR}")
    foreach(runtime IN LISTS KIVO_RUNTIME_DLLS)
        cmake_path(GET runtime FILENAME name)
        install(CODE "if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-debug \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${KIVO_INSTALL_BINDIR}/${name}\"
                    COMMAND_ERROR_IS_FATAL ANY)
endif()")
    endforeach()
endif()

include(cmake/KivoPackage.cmake)
