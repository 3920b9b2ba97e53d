# The game as a web page, built with Emscripten into ${CMAKE_BINARY_DIR} (build/web with the
# `web` preset): ecocaptain.js/.wasm/.data, index.html and the pictures and sounds it fetches.
# Pictures and sounds come from the native build's asset tools (build/ by default), which run
# on this machine, not in the browser.

set(ECO_NATIVE_BUILD "${PROJECT_SOURCE_DIR}/build" CACHE PATH "Native build whose assets the page uses")
find_program(ECO_NODE node REQUIRED)

if(NOT EXISTS "${ECO_NATIVE_BUILD}/CMakeCache.txt")
  message(STATUS "Configuring the native build for the assets in ${ECO_NATIVE_BUILD}")
  execute_process(COMMAND ${CMAKE_COMMAND} --preset release
                  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "could not configure the native build in ${ECO_NATIVE_BUILD}")
  endif()
endif()

set(ECO_WEB_OUT ${CMAKE_BINARY_DIR})
add_custom_target(web_assets
  COMMAND ${CMAKE_COMMAND} --build ${ECO_NATIVE_BUILD} --target assets sounds
  COMMAND ${ECO_NODE} ${PROJECT_SOURCE_DIR}/tools/web/pack.mjs ${ECO_NATIVE_BUILD}/assets ${ECO_WEB_OUT}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/src/platform/web/index.html
          ${ECO_WEB_OUT}/index.html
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
  "SHELL:--preload-file ${ECO_WEB_OUT}/preload@/assets"
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  -sENVIRONMENT=web
  "-sEXPORTED_FUNCTIONS=_main,_malloc,_free,_eco_dump,_eco_status,_eco_resume,_eco_frame_times,_eco_page_closing,_eco_take_over"
  "-sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString")
set_target_properties(ecocaptain PROPERTIES LINK_DEPENDS ${ECO_WEB_JS} SUFFIX ".js"
                      RUNTIME_OUTPUT_DIRECTORY ${ECO_WEB_OUT})
