# Builds our synthesiser and renders every recipe in assets/sounds/ to WAV.
# Included from the root CMakeLists. ECO_ROOT may point at the source tree when
# this fragment is used from another project; otherwise PROJECT_SOURCE_DIR.

if(DEFINED ECO_ROOT)
  set(_synth_root "${ECO_ROOT}")
else()
  set(_synth_root "${PROJECT_SOURCE_DIR}")
endif()

set(SYNTH_RECIPE_DIR "${_synth_root}/assets/sounds")
set(SYNTH_WAV_DIR "${CMAKE_BINARY_DIR}/assets/sounds")

add_library(synth_lib STATIC "${_synth_root}/tools/synth/synth_lib.cpp")
target_include_directories(synth_lib PUBLIC "${_synth_root}/tools/synth")
target_compile_features(synth_lib PUBLIC cxx_std_20)
# Tests find the recipes and the rendered files through these.
target_compile_definitions(synth_lib PUBLIC
  SYNTH_RECIPE_DIR="${SYNTH_RECIPE_DIR}"
  SYNTH_WAV_DIR="${SYNTH_WAV_DIR}")

add_executable(synth "${_synth_root}/tools/synth/main.cpp")
target_link_libraries(synth PRIVATE synth_lib)

# Rendering is the slow part of a debug build; keep the tool optimised always.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_options(synth_lib PRIVATE -O2)
  target_compile_options(synth PRIVATE -O2)
endif()

file(GLOB _synth_recipes CONFIGURE_DEPENDS "${SYNTH_RECIPE_DIR}/*.txt")
set(_synth_outputs "")
foreach(_recipe IN LISTS _synth_recipes)
  get_filename_component(_name "${_recipe}" NAME_WE)
  set(_wav "${SYNTH_WAV_DIR}/${_name}.wav")
  add_custom_command(
    OUTPUT "${_wav}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${SYNTH_WAV_DIR}"
    COMMAND synth "${_recipe}" "${_wav}"
    DEPENDS "${_recipe}" synth
    COMMENT "Rendering sound ${_name}"
    VERBATIM)
  list(APPEND _synth_outputs "${_wav}")
endforeach()

add_custom_target(sounds ALL DEPENDS ${_synth_outputs})
