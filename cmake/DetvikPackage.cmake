# The Debian package of Detvik: `cpack -G DEB` packs what the install rules of
# DetvikInstall.cmake put under /usr. scripts/package.sh builds it as it is shipped.

# The Debian revision counts the packagings of one Detvik version. With it the package is
# not a native one, which is what its changelog.Debian.gz name says.
set(DETVIK_DEBIAN_REVISION 1)
set(DETVIK_DEBIAN_VERSION "${PROJECT_VERSION}-${DETVIK_DEBIAN_REVISION}")

# The newest entry of the Debian changelog names the version of the package it ships in.
function(detvik_check_debian_changelog changelog)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog})
    file(STRINGS ${changelog} lines LIMIT_COUNT 1)
    if(NOT lines MATCHES "^detvik \\(([^)]*)\\) " OR NOT CMAKE_MATCH_1 STREQUAL DETVIK_DEBIAN_VERSION)
        message(FATAL_ERROR "The newest entry of ${changelog} is for version \"${CMAKE_MATCH_1}\", but the "
                            "package is version ${DETVIK_DEBIAN_VERSION}: add an entry "
                            "\"detvik (${DETVIK_DEBIAN_VERSION}) ...\" at its top.")
    endif()
endfunction()
detvik_check_debian_changelog(${PROJECT_SOURCE_DIR}/data/debian/changelog)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME detvik)
set(CPACK_PACKAGE_VENDOR "${DETVIK_COMPANY}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Tarv Electronics <support@tarv.se>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://www.tarv.se/detvik/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configure wireless PIR motion detectors through the KOB")
# Lines hold at most 79 characters, as lintian wants them once CPack has indented them;
# CPack also turns the empty line into " .".
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [=[
Detvik is the service technician's tool for Tarv Electronics' battery-powered
wireless PIR motion detectors. With the KOB, the USB programming interface,
plugged in, it reaches one detector at a time over the radio, reads its
configuration, shows every parameter on two pages, and writes the edited
configuration back. Configurations open from and save to .pir files, and the
language of the window can be switched while it runs.

The package also holds detvik-cli, a command-line tool over the same core
that shows, edits, reads and writes configurations from scripts, and a udev
rule that gives the user logged in at the desktop access to the KOB.]=])

# Packages for /usr, whatever prefix the build tree was configured with.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_PACKAGE_NAME detvik)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${DETVIK_DEBIAN_REVISION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The register's SQLite driver: a plugin Qt SQL loads, which the binaries do not
# link, so shlibdeps cannot find it (CPack adds what it finds to this line).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite")
# Qt's own dialogs (the file chooser, standard buttons) in the user's language, and
# the PostgreSQL driver for a company's shared register; plugins or data the
# binaries do not link either.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, libqt6sql6-psql")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

include(CPack)
