# Where `cmake --install` (and so the Debian package) puts Detvik: the two programs, their
# data, and what a Linux desktop needs to show the program, open .pir files with it and
# let the logged-in user reach the KOB. Only what is named here is installed; tests,
# benchmarks and helper programs have no install rule and stay in the build tree.
include(GNUInstallDirs)

set(DETVIK_APP_ID se.tarv.Detvik)
set(DETVIK_DATA ${PROJECT_SOURCE_DIR}/data)

# udev reads its rules below the prefix (/usr/lib/udev/rules.d for a /usr install), never
# below the multiarch library folder, so this does not follow CMAKE_INSTALL_LIBDIR.
set(DETVIK_INSTALL_UDEVRULESDIR "lib/udev/rules.d" CACHE STRING
    "Folder of the udev rule that gives the seat's user the KOB, relative to the prefix")
# The documentation folder is named after the package, in lower case, as Debian wants it;
# GNUInstallDirs' default would take the project's name, Detvik.
set(DETVIK_INSTALL_DOCDIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/detvik")
set(DETVIK_INSTALL_PKGDATADIR "${CMAKE_INSTALL_DATADIR}/detvik")

# Folders come out as rwxr-xr-x whatever the umask of the person who builds.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# A software centre shows the newest <release> of the metainfo as the installed version,
# so it has to be the version this tree builds.
function(detvik_check_metainfo_release metainfo)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${metainfo})
    file(STRINGS ${metainfo} releases REGEX "<release ")
    list(LENGTH releases count)
    if(count EQUAL 0)
        message(FATAL_ERROR "${metainfo} has no <release> entry; add one for version ${PROJECT_VERSION}.")
    endif()
    list(GET releases 0 newest)
    if(NOT newest MATCHES "version=\"([^\"]*)\"" OR NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
        message(FATAL_ERROR "The newest <release> of ${metainfo} is version \"${CMAKE_MATCH_1}\", "
                            "but the project is version ${PROJECT_VERSION}: add a <release> entry for "
                            "${PROJECT_VERSION} at the top of <releases>.")
    endif()
endfunction()
detvik_check_metainfo_release(${DETVIK_DATA}/metainfo/${DETVIK_APP_ID}.metainfo.xml.in)

install(TARGETS detvik detvik-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

file(GLOB DETVIK_LANG_FILES CONFIGURE_DEPENDS ${DETVIK_DATA}/lang/*.lang)
install(FILES ${DETVIK_LANG_FILES} ${DETVIK_DATA}/config/Default_PIR.pir
        DESTINATION ${DETVIK_INSTALL_PKGDATADIR})
# The training site's list and its configuration, for training mode and --simulate.
install(FILES ${DETVIK_DATA}/examples/training-site.txt ${DETVIK_DATA}/examples/corridor.pir
        DESTINATION ${DETVIK_INSTALL_PKGDATADIR}/examples)

install(FILES ${DETVIK_DATA}/desktop/${DETVIK_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${DETVIK_DATA}/icons/hicolor
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons
        FILES_MATCHING PATTERN "${DETVIK_APP_ID}.png" PATTERN "${DETVIK_APP_ID}.svg")
install(FILES ${DETVIK_DATA}/mime/${DETVIK_APP_ID}.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
# Names the languages of data/lang; DETVIK_LANG_FILES above makes a new language file
# run this again.
include(${PROJECT_SOURCE_DIR}/cmake/DetvikLanguages.cmake)
detvik_make_metainfo(${DETVIK_DATA} ${DETVIK_DATA}/metainfo/${DETVIK_APP_ID}.metainfo.xml.in
                     ${PROJECT_BINARY_DIR}/${DETVIK_APP_ID}.metainfo.xml)
install(FILES ${PROJECT_BINARY_DIR}/${DETVIK_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# bash-completion loads a command's completion on first use from this folder.
install(FILES ${DETVIK_DATA}/completion/detvik-cli
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${DETVIK_DATA}/udev/70-detvik-kob.rules
        DESTINATION ${DETVIK_INSTALL_UDEVRULESDIR})

# Debian wants the changelog and the manual pages compressed with gzip -9, and -n keeps
# the name and time of the build out of them, so that two builds of one tree give the
# same files. Copies `source` to `output` without its ".gz" and compresses it there.
find_program(DETVIK_GZIP gzip REQUIRED)
function(detvik_gzip source output)
    string(REGEX REPLACE "\\.gz$" "" plain ${output})
    get_filename_component(folder ${output} DIRECTORY)
    get_filename_component(name ${plain} NAME)
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
        COMMAND ${CMAKE_COMMAND} -E copy ${source} ${plain}
        COMMAND ${DETVIK_GZIP} -9nf ${plain}
        DEPENDS ${source}
        COMMENT "Compressing ${name}"
        VERBATIM)
endfunction()

set(DETVIK_CHANGELOG_GZ ${CMAKE_CURRENT_BINARY_DIR}/doc/changelog.Debian.gz)
detvik_gzip(${DETVIK_DATA}/debian/changelog ${DETVIK_CHANGELOG_GZ})
add_custom_target(detvik_changelog ALL DEPENDS ${DETVIK_CHANGELOG_GZ})
install(FILES ${DETVIK_DATA}/debian/copyright ${DETVIK_CHANGELOG_GZ}
        DESTINATION ${DETVIK_INSTALL_DOCDIR})

foreach(page detvik.1 detvik-cli.1)
    set(compressed ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.gz)
    detvik_gzip(${DETVIK_DATA}/man/${page} ${compressed})
    list(APPEND DETVIK_MAN_PAGES ${compressed})
endforeach()
add_custom_target(detvik_man_pages ALL DEPENDS ${DETVIK_MAN_PAGES})
install(FILES ${DETVIK_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
