# The game as a web page, built with Emscripten in ${CMAKE_BINARY_DIR} (build/web with the `web`
# preset). What a host serves, and nothing else, is in ${CMAKE_BINARY_DIR}/page: index.html, its
# service worker, the app's manifest and icons, and ecocaptain.js/.wasm/.data with the pictures
# and sounds the page fetches, under hashed names (build-steps/web/publish.mjs makes it from
# ${CMAKE_BINARY_DIR}/game, where the link and the packing leave them). Pictures and sounds
# come from the native build's asset tools (build/ by default), which run on this machine, not in
# the browser.

set(ECO_NATIVE_BUILD "${PROJECT_SOURCE_DIR}/build" CACHE PATH "Native build whose assets the page uses")
find_program(ECO_NODE node REQUIRED)

# A native build configured from here once took em++ from CXX (project() sets it for this
# process): such a cache can never build, so it is made again.
if(EXISTS "${ECO_NATIVE_BUILD}/CMakeCache.txt")
  file(STRINGS "${ECO_NATIVE_BUILD}/CMakeCache.txt" _native_cxx REGEX "^CMAKE_CXX_COMPILER:")
  if(_native_cxx MATCHES "em\\+\\+")
    message(STATUS "The native build in ${ECO_NATIVE_BUILD} was configured with em++: configuring it again")
    file(REMOVE "${ECO_NATIVE_BUILD}/CMakeCache.txt")
    file(REMOVE_RECURSE "${ECO_NATIVE_BUILD}/CMakeFiles")
  endif()
endif()
if(NOT EXISTS "${ECO_NATIVE_BUILD}/CMakeCache.txt")
  message(STATUS "Configuring the native build for the assets in ${ECO_NATIVE_BUILD}")
  # with the host's compiler: CC and CXX as they were before this configure began
  set(_host_env --unset=CC --unset=CXX)
  if(ECO_HOST_CC)
    list(APPEND _host_env "CC=${ECO_HOST_CC}")
  endif()
  if(ECO_HOST_CXX)
    list(APPEND _host_env "CXX=${ECO_HOST_CXX}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${_host_env}
                          ${CMAKE_COMMAND} --preset release -B ${ECO_NATIVE_BUILD}
                  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "could not configure the native build in ${ECO_NATIVE_BUILD}")
  endif()
endif()

set(ECO_WEB_PAGE ${CMAKE_BINARY_DIR}/page)
set(ECO_WEB_PRELOAD ${CMAKE_BINARY_DIR}/preload)  # packed into ecocaptain.data, not served
set(ECO_WEB_GAME ${CMAKE_BINARY_DIR}/game)  # the game as linked, before its files get hashed names
add_custom_target(web_assets
  COMMAND ${CMAKE_COMMAND} --build ${ECO_NATIVE_BUILD} --target assets sounds web_fonts
  COMMAND ${ECO_NODE} ${PROJECT_SOURCE_DIR}/build-steps/web/pack.mjs ${ECO_NATIVE_BUILD}/assets ${ECO_WEB_PRELOAD}
          ${ECO_WEB_GAME}
  COMMENT "Pictures and sounds for the page"
  VERBATIM)

# sound ids are made from the recipes by the native build's configure step
target_include_directories(ecogame PUBLIC ${ECO_NATIVE_BUILD}/gen)

add_executable(ecocaptain src/platform/web/web_platform.cpp src/platform/web/web_main.cpp)
add_dependencies(ecocaptain web_assets)
target_compile_options(ecocaptain PRIVATE ${ECO_WARNINGS})
target_compile_definitions(ecocaptain PRIVATE ${ECO_COMMON_DEFS})
target_link_libraries(ecocaptain PRIVATE ecodev ecoplatform)
set(ECO_WEB_JS ${PROJECT_SOURCE_DIR}/src/platform/web/eco_web.js)
target_link_options(ecocaptain PRIVATE
  --js-library ${ECO_WEB_JS}
  "SHELL:--preload-file ${ECO_WEB_PRELOAD}@/assets"
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  -sENVIRONMENT=web
  "-sEXPORTED_FUNCTIONS=_main,_malloc,_free,_eco_dump,_eco_status,_eco_resume,_eco_frame_times,_eco_take_over,_eco_certificate_ready,_eco_certificate,_eco_spoken,_eco_set_switch,_eco_switch_seconds,_eco_set_reduced_motion,_eco_draw_texts"
  "-sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString")
# the data file is packed at the link: a changed font or index links again
set_target_properties(ecocaptain PROPERTIES LINK_DEPENDS "${ECO_WEB_JS};${ECO_WEB_PRELOAD}.stamp" SUFFIX ".js"
                      RUNTIME_OUTPUT_DIRECTORY ${ECO_WEB_GAME})

# What a host serves: the page, its service worker and every file under a hashed name, with
# brotli and gzip copies.
add_custom_target(web_site ALL
  COMMAND ${ECO_NODE} ${PROJECT_SOURCE_DIR}/build-steps/web/publish.mjs ${ECO_WEB_GAME} ${PROJECT_SOURCE_DIR} ${ECO_WEB_PAGE}
  DEPENDS ${PROJECT_SOURCE_DIR}/src/platform/web/index.html ${PROJECT_SOURCE_DIR}/src/platform/web/sw.js
  COMMENT "The page as a host serves it"
  VERBATIM)
add_dependencies(web_site ecocaptain)
