# Builds our synthesiser, renders every recipe in assets/sounds/ to WAV (kept in the build tree
# for tests and measuring) and compresses it to the MP3 the game ships, with an index of exact
# lengths (sounds/sounds.json).
# Included from the root CMakeLists. ECO_ROOT may point at the source tree when
# this fragment is used from another project; otherwise PROJECT_SOURCE_DIR.

if(DEFINED ECO_ROOT)
  set(_synth_root "${ECO_ROOT}")
else()
  set(_synth_root "${PROJECT_SOURCE_DIR}")
endif()

set(SYNTH_RECIPE_DIR "${_synth_root}/assets/sounds")
set(SYNTH_WAV_DIR "${CMAKE_BINARY_DIR}/sounds-wav")
set(SOUND_OUT_DIR "${CMAKE_BINARY_DIR}/assets/sounds")
find_program(ECO_LAME lame)
if(NOT ECO_LAME)
  message(FATAL_ERROR "lame not found: install the Debian package lame")
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)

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
list(SORT _synth_recipes)

# Sound ids come from the recipes, music first (its group is a range of ids), so a sound the
# code names without a recipe fails to compile.
set(_music_ids "")
set(_effect_ids "")
foreach(_recipe IN LISTS _synth_recipes)
  get_filename_component(_name "${_recipe}" NAME_WE)
  if(NOT _name MATCHES "^(music|snd)_[a-z0-9_]+$")
    message(FATAL_ERROR "${_recipe}: a sound is named music_... or snd_... in lower case")
  endif()
  if(_name MATCHES "^music_")
    list(APPEND _music_ids "${_name}")
  else()
    list(APPEND _effect_ids "${_name}")
  endif()
endforeach()
list(LENGTH _music_ids _music_count)
set(_sound_enum "")
set(_sound_names "")
foreach(_name IN LISTS _music_ids _effect_ids)
  string(APPEND _sound_enum "    ${_name},\n")
  string(APPEND _sound_names "    \"${_name}\",\n")
endforeach()
if(NOT DEFINED ECO_GEN_DIR)
  set(ECO_GEN_DIR "${CMAKE_BINARY_DIR}/gen")
endif()
file(CONFIGURE OUTPUT "${ECO_GEN_DIR}/sound_ids.h" CONTENT "#pragma once
// Made by the build from the recipes in assets/sounds/.
namespace eco {
enum Sound : int {
${_sound_enum}    SOUND_COUNT
};
inline constexpr int MUSIC_COUNT = ${_music_count};  // the first ids are the music group
inline constexpr const char* sound_names[SOUND_COUNT] = {
${_sound_names}};
}  // namespace eco
")
# MP3 because every browser decodes it, Safari on old iPads included, and SDL_mixer plays it
# through mpg123, which honours the LAME tag: the decoded sound is sample-exact, so music loops
# stay seamless. The synth already low-passes at 8 kHz, so modest VBR settings lose nothing.
set(ECO_LAME_MUSIC -V 5)
set(ECO_LAME_EFFECT -V 4)
set(_synth_outputs "")
set(_sound_list "")
foreach(_recipe IN LISTS _synth_recipes)
  get_filename_component(_name "${_recipe}" NAME_WE)
  set(_wav "${SYNTH_WAV_DIR}/${_name}.wav")
  set(_mp3 "${SOUND_OUT_DIR}/${_name}.mp3")
  if(_name MATCHES "^music_")
    set(_quality ${ECO_LAME_MUSIC})
  else()
    set(_quality ${ECO_LAME_EFFECT})
  endif()
  add_custom_command(
    OUTPUT "${_wav}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${SYNTH_WAV_DIR}"
    COMMAND synth "${_recipe}" "${_wav}"
    DEPENDS "${_recipe}" synth
    COMMENT "Rendering sound ${_name}"
    VERBATIM)
  add_custom_command(
    OUTPUT "${_mp3}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${SOUND_OUT_DIR}"
    COMMAND "${ECO_LAME}" --quiet --noreplaygain --resample 44.1 ${_quality} "${_wav}" "${_mp3}"
    DEPENDS "${_wav}"
    COMMENT "Compressing sound ${_name}"
    VERBATIM)
  list(APPEND _synth_outputs "${_wav}" "${_mp3}")
  list(APPEND _sound_list "${_name}")
endforeach()

set(ECO_SOUND_INDEX_TOOL "${_synth_root}/tools/sound/soundindex.py")
add_custom_command(
  OUTPUT "${SOUND_OUT_DIR}/sounds.json"
  COMMAND "${Python3_EXECUTABLE}" "${ECO_SOUND_INDEX_TOOL}" "${SOUND_OUT_DIR}/sounds.json"
          "${SYNTH_WAV_DIR}" "${SOUND_OUT_DIR}" ${_sound_list}
  DEPENDS ${_synth_outputs} "${ECO_SOUND_INDEX_TOOL}"
  COMMENT "Sound index"
  VERBATIM)

add_custom_target(sounds ALL DEPENDS ${_synth_outputs} "${SOUND_OUT_DIR}/sounds.json")
