# Pictures and fonts, made at build time into ${CMAKE_BINARY_DIR}/assets:
#   sprites/<name>_<frame>.webp (large pictures), atlas/<group>_<n>.webp (small ones packed),
#   catalog.json, placeholders.txt, fonts/*
# Pictures come from assets/sprites/<name>.svg (a strip of all frames) or, until drawn,
# from a labelled placeholder. Only changed pictures are redrawn.

set(ECO_ASSET_SRC ${PROJECT_SOURCE_DIR}/assets)
set(ECO_ASSET_OUT ${CMAKE_BINARY_DIR}/assets)
set(ECO_ASSETGEN_DIR ${PROJECT_SOURCE_DIR}/build-steps/assetgen)

find_package(SDL2 REQUIRED)
find_package(SDL2_image REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(ECO_WEBP REQUIRED IMPORTED_TARGET libwebp)
find_program(ECO_RSVG_CONVERT rsvg-convert)
if(NOT ECO_RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert not found: install the Debian package librsvg2-bin")
endif()

# The fonts live in the repository (assets/fonts, with their licences), so every machine and
# every backend draws and measures the same glyphs.
set(ECO_FONT_DOSIS_XB ${ECO_ASSET_SRC}/fonts/Dosis-ExtraBold.otf)
set(ECO_FONT_DOSIS_B ${ECO_ASSET_SRC}/fonts/Dosis-Bold.otf)
set(ECO_FONT_LATO_B ${ECO_ASSET_SRC}/fonts/Lato-Bold.ttf)
# the mission header and timer: Lato's zero has no dot, so "0" never reads as "8" or "@"
set(ECO_FONT_LATO_BLACK ${ECO_ASSET_SRC}/fonts/Lato-Black.ttf)
# The pictures' own lettering (Dosis 800, Lato 700) comes from the same files: rsvg-convert finds
# fonts through fontconfig, which is pointed at this folder only.
set(ECO_FONTCONFIG ${CMAKE_BINARY_DIR}/fonts.conf)
file(CONFIGURE OUTPUT ${ECO_FONTCONFIG} CONTENT "<?xml version=\"1.0\"?>
<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">
<fontconfig>
  <dir>${ECO_ASSET_SRC}/fonts</dir>
  <cachedir>${CMAKE_BINARY_DIR}/fontconfig-cache</cachedir>
</fontconfig>
")

# Font order is the game's font numbers 0..5:
#   0 button labels, 1 titles and numbers on menus and result panels, 2 mission header and timer,
#   3 the guide's speech, 4 default UI text, 5 name entry and menu headings.
set(ECO_FONT_ARGS
    --font ${ECO_FONT_DOSIS_XB} 54
    --font ${ECO_FONT_DOSIS_XB} 72
    --font ${ECO_FONT_LATO_BLACK} 52
    --font ${ECO_FONT_LATO_B} 52
    --font ${ECO_FONT_LATO_B} 32
    --font ${ECO_FONT_DOSIS_B} 64)

# The game's text engine for placeholder labels, built apart from the game: the tool runs at full
# speed in sanitizer builds, and the engine stays free of SDL here too.
add_library(assetgen_text STATIC ${PROJECT_SOURCE_DIR}/src/core/text_engine.cpp ${PROJECT_SOURCE_DIR}/src/core/utf8.cpp)
target_compile_features(assetgen_text PRIVATE cxx_std_20)
target_compile_options(assetgen_text PRIVATE ${ECO_WARNINGS})
target_include_directories(assetgen_text PUBLIC ${PROJECT_SOURCE_DIR}/src ${ECO_GEN_DIR})

add_executable(assetgen ${ECO_ASSETGEN_DIR}/assetgen.cpp ${ECO_ASSETGEN_DIR}/assetgen_core.cpp)
target_compile_features(assetgen PRIVATE cxx_std_20)
target_compile_options(assetgen PRIVATE ${ECO_WARNINGS})
target_link_libraries(assetgen PRIVATE assetgen_text SDL2::SDL2 SDL2_image::SDL2_image
                                       nlohmann_json::nlohmann_json Threads::Threads PkgConfig::ECO_WEBP)

# Pages holding exactly what every frame's own file would decode to: larger, for checking with
# tools/shotdiff that drawing from pages changes no pixel.
option(ECO_ATLAS_EXACT "Atlas pages lossless copies of the separate frame files" OFF)
set(ECO_ATLAS_ARGS "")
if(ECO_ATLAS_EXACT)
  set(ECO_ATLAS_ARGS --atlas-exact)
endif()

file(GLOB ECO_SVG_SOURCES CONFIGURE_DEPENDS ${ECO_ASSET_SRC}/sprites/*.svg)

# The tool may run under a sanitizer build; library leaks at exit must not fail the build.
add_custom_command(
  OUTPUT ${ECO_ASSET_OUT}/.assetgen.stamp
  BYPRODUCTS ${ECO_ASSET_OUT}/catalog.json ${ECO_ASSET_OUT}/placeholders.txt
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 FONTCONFIG_FILE=${ECO_FONTCONFIG}
          $<TARGET_FILE:assetgen>
          --manifest ${ECO_ASSET_SRC}/manifest.json
          --svg-dir ${ECO_ASSET_SRC}/sprites
          --out ${ECO_ASSET_OUT}
          --label-font ${ECO_FONT_LATO_B}
          --rsvg ${ECO_RSVG_CONVERT}
          ${ECO_FONT_ARGS} ${ECO_ATLAS_ARGS}
  # the fonts' licences travel with them
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${ECO_ASSET_SRC}/fonts/Dosis-LICENSE.txt
          ${ECO_ASSET_SRC}/fonts/Lato-LICENSE.txt ${ECO_ASSET_OUT}/fonts/
  COMMAND ${CMAKE_COMMAND} -E touch ${ECO_ASSET_OUT}/.assetgen.stamp
  DEPENDS assetgen ${ECO_ASSET_SRC}/manifest.json ${ECO_SVG_SOURCES}
          ${ECO_FONT_DOSIS_XB} ${ECO_FONT_DOSIS_B} ${ECO_FONT_LATO_B} ${ECO_FONT_LATO_BLACK}
          ${ECO_ASSET_SRC}/fonts/Dosis-LICENSE.txt ${ECO_ASSET_SRC}/fonts/Lato-LICENSE.txt
  COMMENT "Pictures and fonts"
  VERBATIM)
add_custom_target(assets ALL DEPENDS ${ECO_ASSET_OUT}/.assetgen.stamp)

# The fonts cut to what the game can show, for the web page (build-steps/web/subset_fonts.py), beside
# the game's assets (not among them: the desktop keeps the whole fonts), with
# Debian's python and its fontTools.
find_program(ECO_FONT_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT ECO_FONT_PYTHON)
  message(FATAL_ERROR "/usr/bin/python3 not found: install the Debian packages python3 and python3-fonttools")
endif()
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/web-fonts/.stamp
  COMMAND ${ECO_FONT_PYTHON} ${PROJECT_SOURCE_DIR}/build-steps/web/subset_fonts.py ${ECO_ASSET_SRC}/fonts
          ${CMAKE_BINARY_DIR}/web-fonts ${ECO_FONT_DOSIS_B}
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/web-fonts/.stamp
  DEPENDS ${PROJECT_SOURCE_DIR}/build-steps/web/subset_fonts.py
          ${ECO_FONT_DOSIS_XB} ${ECO_FONT_DOSIS_B} ${ECO_FONT_LATO_B} ${ECO_FONT_LATO_BLACK}
  COMMENT "Fonts for the web page"
  VERBATIM)
add_custom_target(web_fonts ALL DEPENDS ${CMAKE_BINARY_DIR}/web-fonts/.stamp)

find_package(GTest QUIET)
if(GTest_FOUND AND (NOT DEFINED ECO_TESTS OR ECO_TESTS))
  add_executable(assetgen_tests ${ECO_ASSETGEN_DIR}/assetgen_test.cpp ${ECO_ASSETGEN_DIR}/assetgen_core.cpp)
  target_compile_features(assetgen_tests PRIVATE cxx_std_20)
  target_compile_options(assetgen_tests PRIVATE ${ECO_WARNINGS})
  target_include_directories(assetgen_tests PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(assetgen_tests PRIVATE GTest::gtest_main nlohmann_json::nlohmann_json PkgConfig::ECO_WEBP)
  target_compile_definitions(assetgen_tests PRIVATE
    ASSETGEN_EXE="$<TARGET_FILE:assetgen>" ASSETGEN_RSVG="${ECO_RSVG_CONVERT}"
    ASSETGEN_FONT="${ECO_FONT_LATO_B}" ASSETGEN_MANIFEST="${ECO_ASSET_SRC}/manifest.json")
  add_dependencies(assetgen_tests assetgen)
  add_test(NAME assetgen_tests COMMAND assetgen_tests)
  set_tests_properties(assetgen_tests PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
  # A report, not a check: which pictures still wait for their art.
  add_test(NAME asset_placeholder_report COMMAND assetgen --report ${ECO_ASSET_OUT})
endif()
