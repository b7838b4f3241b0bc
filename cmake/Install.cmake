# Installing the game as a desktop game (`cmake --install`, any prefix and
# DESTDIR), and the Debian package made from the same rules (CPack).
#
#   <prefix>/bin/corvantis          (the Debian package: /usr/games/corvantis)
#   <prefix>/share/corvantis/       the run directory's settings, data.zip, sounds, music
#   <prefix>/share/applications/    the menu entry
#   <prefix>/share/icons/hicolor/   the icon, drawn by the asset baker
#   <prefix>/share/metainfo/        the software centres' entry
#   <prefix>/share/man/man6/        the manual page
#   <prefix>/share/doc/corvantis/   copyright and changelog
#
# The game finds its folder from its own path (src/kit/GameFolder.cpp):
# share/corvantis beside the bin (or games) folder it sits in, so the folder
# names below are part of that contract. Debian keeps games in /usr/games, so
# the package puts the executable there: CPack passes CORVANTIS_BINDIR to the
# install step, which otherwise uses bin.
include(GNUInstallDirs)

set(CORVANTIS_APP_ID org.corvantis.Corvantis)
set(CORVANTIS_RELEASE_DATE 2026-12-15)
set(CORVANTIS_RELEASE_TIME "Tue, 15 Dec 2026 12:00:00 +0000")
set(CORVANTIS_WEB_URL https://corvantis.invalid
    CACHE STRING "Where the project's pages and the README's pictures are published")
set(CORVANTIS_MAINTAINER "The Corvantis developers <developers@corvantis.invalid>"
    CACHE STRING "The package's maintainer, name and address")

if(NOT CMAKE_INSTALL_BINDIR STREQUAL "bin" OR NOT CMAKE_INSTALL_DATADIR STREQUAL "share")
    message(FATAL_ERROR "The game looks for its files in share/corvantis beside its bin folder; "
                        "CMAKE_INSTALL_BINDIR must be bin and CMAKE_INSTALL_DATADIR share")
endif()
set(GAME_DATADIR ${CMAKE_INSTALL_DATADIR}/corvantis)
set(PACKAGING ${PROJECT_SOURCE_DIR}/packaging)
set(STAGED ${CMAKE_BINARY_DIR}/packaging)

# The icons: the asset baker's own pictures, apart from the game's data.
add_custom_command(OUTPUT ${STAGED}/icons.stamp
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${STAGED}/icons
    COMMAND asset_baker ${STAGED}/icons --icons
    COMMAND ${CMAKE_COMMAND} -E touch ${STAGED}/icons.stamp
    DEPENDS asset_baker
    COMMENT "Drawing the icons")

# Files with the version in them; gzip -n keeps the compressed ones the same
# from build to build.
configure_file(${PACKAGING}/${CORVANTIS_APP_ID}.metainfo.xml.in
               ${STAGED}/${CORVANTIS_APP_ID}.metainfo.xml @ONLY)
configure_file(${PACKAGING}/corvantis.6 ${STAGED}/corvantis.6 @ONLY)
configure_file(${PACKAGING}/changelog.in ${STAGED}/changelog @ONLY)
find_program(GZIP_PROGRAM gzip REQUIRED)
foreach(file corvantis.6 changelog)
    add_custom_command(OUTPUT ${STAGED}/${file}.gz
        COMMAND ${GZIP_PROGRAM} -9nf ${STAGED}/${file} -c > ${STAGED}/${file}.gz
        DEPENDS ${STAGED}/${file}
        COMMENT "Compressing ${file}")
endforeach()
add_custom_target(install_files ALL
    DEPENDS ${STAGED}/icons.stamp ${STAGED}/corvantis.6.gz ${STAGED}/changelog.gz)

install(CODE "if(NOT DEFINED CORVANTIS_BINDIR)
    set(CORVANTIS_BINDIR ${CMAKE_INSTALL_BINDIR})
endif()")
install(TARGETS corvantis RUNTIME DESTINATION "\${CORVANTIS_BINDIR}")
install(FILES ${CORVANTIS_RUN_DIR}/sysconfig.ini ${CORVANTIS_RUN_DIR}/config.ini
              ${CORVANTIS_RUN_DIR}/particle.ini ${CORVANTIS_RUN_DIR}/data.zip
        DESTINATION ${GAME_DATADIR})
install(DIRECTORY ${CORVANTIS_RUN_DIR}/sounds ${CORVANTIS_RUN_DIR}/music
        DESTINATION ${GAME_DATADIR})
install(FILES ${PACKAGING}/${CORVANTIS_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${STAGED}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${STAGED}/${CORVANTIS_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${STAGED}/corvantis.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PACKAGING}/copyright ${STAGED}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package: `cmake --workflow --preset package` (see CMakePresets.json).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME corvantis)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${CORVANTIS_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time 2D space arena shooter for one or two players")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Fly your ship with the keyboard, aim and fire with the mouse, and survive a
hundred raiders that pour out of the black hole in the middle of the arena.
Its gravity pulls at everything: ships, shots, rockets and the health pickups
the wrecks leave behind. A second player can join at any time with a joystick.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_CUSTOM_INSTALL_VARIABLES CORVANTIS_BINDIR=games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${CORVANTIS_WEB_URL})
# The libraries the binary links, as dpkg-shlibdeps finds them, and libGL,
# which the window system library opens only at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS libgl1)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
