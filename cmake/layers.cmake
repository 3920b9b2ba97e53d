# Keeps the game layer free of SDL: the game compiles against its own sources and nlohmann-json only.
# SDL's headers sit in /usr/include, which every compiler searches, so leaving the include path out is
# not enough: the game is compiled with a folder of same-named headers that stop the build.

find_path(ECO_SDL_HEADER_DIR SDL.h PATH_SUFFIXES SDL2 REQUIRED)
set(ECO_GAME_GUARD_DIR ${CMAKE_BINARY_DIR}/game_guard)

function(eco_guard_game target)
  file(GLOB _sdl_headers RELATIVE ${ECO_SDL_HEADER_DIR} ${ECO_SDL_HEADER_DIR}/*.h)
  foreach(h IN LISTS _sdl_headers)
    foreach(dir ${ECO_GAME_GUARD_DIR} ${ECO_GAME_GUARD_DIR}/SDL2)
      file(CONFIGURE OUTPUT ${dir}/${h} CONTENT
        "#error \"game code must not include SDL headers (${h}): talk to the machine through base/platform.h\"\n")
    endforeach()
  endforeach()
  target_include_directories(${target} BEFORE PRIVATE ${ECO_GAME_GUARD_DIR})
  # Checked once everything is configured: the game links nlohmann-json and nothing else.
  # (a deferred call reads its arguments late, so the name is written into it now)
  cmake_language(EVAL CODE "cmake_language(DEFER CALL eco_check_game_links ${target})")
endfunction()

function(eco_check_game_links target)
  foreach(prop LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
    get_target_property(libs ${target} ${prop})
    foreach(lib IN LISTS libs)
      if(NOT lib STREQUAL "nlohmann_json::nlohmann_json" AND NOT lib MATCHES "^\\$<LINK_ONLY:nlohmann_json::nlohmann_json>$")
        message(FATAL_ERROR "${target} may link nlohmann-json only, not ${lib}")
      endif()
    endforeach()
  endforeach()
endfunction()

# Tests: no game file is compiled with SDL on its command line, a game file that includes an
# SDL header does not build, and no file includes one of a folder above its own.
function(eco_layer_tests target)
  add_library(game_sdl_probe OBJECT EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/tests/layers/game_includes_sdl.cpp)
  target_include_directories(game_sdl_probe BEFORE PRIVATE ${ECO_GAME_GUARD_DIR})
  target_link_libraries(game_sdl_probe PRIVATE ${target})
  add_test(NAME layers_game_compiles_without_sdl
           COMMAND ${CMAKE_COMMAND} -DMODE=commands -DCOMMANDS=${CMAKE_BINARY_DIR}/compile_commands.json
                   -DGUARD=${ECO_GAME_GUARD_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/check_layers.cmake)
  add_test(NAME layers_includes_point_down
           COMMAND ${CMAKE_COMMAND} -DMODE=includes -DROOT=${PROJECT_SOURCE_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/check_layers.cmake)
  # ...and the check sees a file that reaches up
  add_test(NAME layers_include_up_is_refused
           COMMAND ${CMAKE_COMMAND} -DMODE=includes -DROOT=${PROJECT_SOURCE_DIR}/tests/layers/reaches_up
                   -P ${PROJECT_SOURCE_DIR}/cmake/check_layers.cmake)
  set_tests_properties(layers_include_up_is_refused PROPERTIES
                       PASS_REGULAR_EXPRESSION "core/helper.h: #include \"missions/fire.h\"")
  add_test(NAME layers_game_including_sdl_fails
           COMMAND ${CMAKE_COMMAND} -DMODE=probe -DBUILD_DIR=${CMAKE_BINARY_DIR}
                   -P ${PROJECT_SOURCE_DIR}/cmake/check_layers.cmake)
endfunction()
