# Installing and packaging: `cmake --install build --prefix P` lays the game out the way desktop
# systems expect; `cpack -G DEB` (tools/package) turns that into a Debian package.
# The binary finds its data relative to itself (ECO_DATA_RELDIR), so any prefix works.

set(ECO_INSTALL_BINDIR "games" CACHE STRING "Where the game binary goes, under the prefix")
set(ECO_INSTALL_DATADIR "share/games/ecocaptain" CACHE STRING "Where pictures, sounds and fonts go")
set(ECO_HOMEPAGE "https://ecocaptain.org" CACHE STRING "Home page named in the metainfo; screenshots live under it")
set(ECO_APP_ID "org.ecocaptain.EcoCaptain")

file(RELATIVE_PATH ECO_DATA_RELDIR "/p/${ECO_INSTALL_BINDIR}" "/p/${ECO_INSTALL_DATADIR}")
target_compile_definitions(ecocaptain PRIVATE ECO_DATA_RELDIR="${ECO_DATA_RELDIR}")

set(_pkg ${PROJECT_SOURCE_DIR}/packaging)
set(_out ${CMAKE_BINARY_DIR}/packaging)

# Icons in every size the hicolor theme lists for applications, from the one SVG.
set(ECO_ICON_SVG ${PROJECT_SOURCE_DIR}/assets/icon/ecocaptain.svg)
set(_icon_pngs "")
foreach(size 16 22 24 32 48 64 128 256 512)
  set(_png ${_out}/icons/${size}x${size}/ecocaptain.png)
  add_custom_command(
    OUTPUT ${_png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_out}/icons/${size}x${size}
    COMMAND ${ECO_RSVG_CONVERT} -w ${size} -h ${size} ${ECO_ICON_SVG} -o ${_png}
    DEPENDS ${ECO_ICON_SVG}
    VERBATIM)
  list(APPEND _icon_pngs ${_png})
  install(FILES ${_png} DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()

# Debian wants manual pages and change logs compressed, reproducibly (no time stamp).
find_program(ECO_GZIP gzip REQUIRED)
set(ECO_FULL_DATADIR "/usr/${ECO_INSTALL_DATADIR}")  # as the package lays it out
configure_file(${_pkg}/ecocaptain.6 ${_out}/ecocaptain.6 @ONLY)
configure_file(${_pkg}/${ECO_APP_ID}.metainfo.xml.in ${_out}/${ECO_APP_ID}.metainfo.xml @ONLY)
add_custom_command(
  OUTPUT ${_out}/ecocaptain.6.gz ${_out}/changelog.gz
  COMMAND ${ECO_GZIP} -9nf -k ${_out}/ecocaptain.6
  COMMAND ${ECO_GZIP} -9n -c ${_pkg}/changelog > ${_out}/changelog.gz
  DEPENDS ${_out}/ecocaptain.6 ${_pkg}/changelog
  VERBATIM)
add_custom_target(packaging_files ALL DEPENDS ${_icon_pngs} ${_out}/ecocaptain.6.gz ${_out}/changelog.gz)

install(TARGETS ecocaptain RUNTIME DESTINATION ${ECO_INSTALL_BINDIR})
# What the game loads; the placeholder list and build stamps are build-time reports.
install(DIRECTORY ${CMAKE_BINARY_DIR}/assets/ DESTINATION ${ECO_INSTALL_DATADIR}
        PATTERN "placeholders.txt" EXCLUDE
        PATTERN ".*" EXCLUDE)
install(FILES ${_pkg}/${ECO_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${_out}/${ECO_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${ECO_ICON_SVG} DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${_out}/ecocaptain.6.gz DESTINATION share/man/man6)
install(FILES ${_pkg}/copyright ${_out}/changelog.gz DESTINATION share/doc/ecocaptain)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ecocaptain)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "The EcoCaptain team <team@ecocaptain.org>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${ECO_HOMEPAGE})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "game about protecting nature, for children of 7 to 12")
# The long description; CPack puts the summary first and indents every line. "." is an empty line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "You are the captain of a ship, and your friendly robot guide takes you to
Asia, North America and South America. Each continent has nine short
missions: put out forest fires, sort trash, save corals from illegal boats,
switch off appliances, clean factory pollution, plant mangroves, build a sea
barricade and lead animals away from a fire.
.
After every first win a picture teaches one true fact about nature, and some
missions ask a quiz. Played with a mouse or a finger.")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
