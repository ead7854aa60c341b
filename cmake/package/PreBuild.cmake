# Run by cpack after the staging install, before it packs: puts back the build tree's install manifest,
# adds the Debian package's own documents, and gives every file and folder the same time and mode bits.

if(EXISTS "${KIVO_MANIFEST_KEPT}")
    file(RENAME "${KIVO_MANIFEST_KEPT}" "${KIVO_MANIFEST}")
else()
    file(REMOVE "${KIVO_MANIFEST}")
endif()

set(staging "${CPACK_TEMPORARY_DIRECTORY}")

if(CPACK_GENERATOR STREQUAL "DEB")
    # Debian keeps a package's licence as copyright, and its changes in the Debian form as changelog.gz.
    set(doc "${staging}${CPACK_PACKAGING_INSTALL_PREFIX}/share/doc/${KIVO_PACKAGE_NAME}")
    file(READ "${KIVO_SOURCE_DIR}/LICENSE" licence)
    file(WRITE "${doc}/copyright" "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${CPACK_PACKAGE_NAME}
Upstream-Contact: ${CPACK_PACKAGE_CONTACT}

Files: *
Copyright: 2026 ${CPACK_PACKAGE_VENDOR}
License: Expat

License: Expat
")
    string(REGEX REPLACE "\n+$" "" licence "${licence}")
    string(REGEX REPLACE "\n\n" "\n.\n" licence "${licence}")
    string(REGEX REPLACE "\n" "\n " licence "${licence}")
    file(APPEND "${doc}/copyright" " ${licence}\n")
    # The time in the form that Debian's changelog takes, from SOURCE_DATE_EPOCH, which TIMESTAMP reads.
    string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
    file(WRITE "${doc}/changelog" "${KIVO_PACKAGE_NAME} (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium

  * Release ${CPACK_PACKAGE_VERSION}: what it brings is in CHANGELOG.md.

 -- ${CPACK_PACKAGE_CONTACT}  ${date}
")
    # -n: no name and no time in the gzip header.
    execute_process(COMMAND gzip -9nf "${doc}/changelog" COMMAND_ERROR_IS_FATAL ANY)
endif()

# One time and one set of mode bits for every entry, whatever the build's umask and clock.
execute_process(COMMAND find "${staging}" -type d -exec chmod 0755 {} +
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND find "${staging}" -type f -exec chmod go-w,u+w {} +
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND find "${staging}" -exec touch -h -d "@$ENV{SOURCE_DATE_EPOCH}" {} +
                COMMAND_ERROR_IS_FATAL ANY)
