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

add_library(synth_lib STATIC "${_synth_root}/build-steps/synth/synth_lib.cpp")
target_include_directories(synth_lib PUBLIC "${_synth_root}/build-steps/synth")
target_compile_features(synth_lib PUBLIC cxx_std_20)
# Tests find the recipes and the rendered files through these.
target_compile_definitions(synth_lib PUBLIC
  SYNTH_RECIPE_DIR="${SYNTH_RECIPE_DIR}"
  SYNTH_WAV_DIR="${SYNTH_WAV_DIR}")

add_executable(synth "${_synth_root}/build-steps/synth/main.cpp")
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
set(ECO_LAME_MUSIC -V 6)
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

set(ECO_SOUND_INDEX_TOOL "${_synth_root}/build-steps/sound/soundindex.py")
add_custom_command(
  OUTPUT "${SOUND_OUT_DIR}/sounds.json"
  COMMAND "${Python3_EXECUTABLE}" "${ECO_SOUND_INDEX_TOOL}" "${SOUND_OUT_DIR}/sounds.json"
          "${SYNTH_WAV_DIR}" "${SOUND_OUT_DIR}" ${_sound_list}
  DEPENDS ${_synth_outputs} "${ECO_SOUND_INDEX_TOOL}"
  COMMENT "Sound index"
  VERBATIM)

add_custom_target(sounds ALL DEPENDS ${_synth_outputs} "${SOUND_OUT_DIR}/sounds.json")

# ---------------------------------------------------------------- the guide's voice
# Every teaching line spoken by espeak-ng at build time into ${CMAKE_BINARY_DIR}/assets/voice:
# the lessons' words from the game's own tables (printed by voicelines), the facts' and quizzes'
# from the picture scripts' data tables. Slower than espeak's 175 words a minute and a little
# higher than its default pitch: clear for a seven-year-old, and still a friendly robot.
set(ECO_VOICE_NAME "en-us")
set(ECO_VOICE_SPEED 130)
set(ECO_VOICE_PITCH 62)
set(ECO_VOICE_GAP 2)          # pause between words, in 10 ms
# 16 kHz mono speech, about 3 kB a second. Not plain CBR: its frames are too small for the LAME
# tag, and without the tag decoders pad every line.
set(ECO_VOICE_LAME "--abr 24 -B 32")
set(ECO_VOICE_RMS_DB -21)     # plain RMS of the recorded lines, for words said at run time
find_program(ECO_ESPEAK espeak-ng)
find_program(ECO_SOX sox)
if(NOT ECO_ESPEAK OR NOT ECO_SOX)
  message(FATAL_ERROR "espeak-ng and sox are needed for the guide's voice: install the Debian packages espeak-ng sox")
endif()
# The captain's name is said at run time where the speech library is there (the desktop).
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(ESPEAK QUIET IMPORTED_TARGET espeak-ng)
endif()
if(ESPEAK_FOUND)
  set(_have_espeak 1)
else()
  set(_have_espeak 0)
endif()
file(CONFIGURE OUTPUT "${ECO_GEN_DIR}/voice_settings.h" CONTENT "#pragma once
// Made by the build: the voice the recorded lines use, for words said at run time.
#define ECO_HAVE_ESPEAK ${_have_espeak}
namespace eco {
inline constexpr const char* kVoiceName = \"${ECO_VOICE_NAME}\";
inline constexpr int kVoiceSpeed = ${ECO_VOICE_SPEED};
inline constexpr int kVoicePitch = ${ECO_VOICE_PITCH};
inline constexpr int kVoiceWordGap = ${ECO_VOICE_GAP};
inline constexpr double kVoiceRmsDb = ${ECO_VOICE_RMS_DB};
}  // namespace eco
")

set(VOICE_OUT_DIR "${CMAKE_BINARY_DIR}/assets/voice")
set(VOICE_WORK_DIR "${CMAKE_BINARY_DIR}/voice-wav")
set(_voice_tool "${_synth_root}/build-steps/voice/voicegen.py")
set(_voice_facts "${_synth_root}/assets/art/scenes/facts.py")
set(_voice_quiz "${_synth_root}/assets/art/scenes/quiz.py")
add_executable(voicelines "${_synth_root}/build-steps/voice/voicelines.cpp")
target_link_libraries(voicelines PRIVATE ecogame)
add_custom_command(
  OUTPUT "${VOICE_WORK_DIR}/lines.jsonl"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${VOICE_WORK_DIR}"
  COMMAND "${CMAKE_COMMAND}" -E env ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:voicelines> > "${VOICE_WORK_DIR}/lines.jsonl"
  DEPENDS voicelines
  COMMENT "The guide's lines"
  VERBATIM)
add_custom_command(
  OUTPUT "${VOICE_OUT_DIR}/voice.json"
  COMMAND "${Python3_EXECUTABLE}" "${_voice_tool}"
          --lines "${VOICE_WORK_DIR}/lines.jsonl" --facts "${_voice_facts}" --quiz "${_voice_quiz}"
          --out "${VOICE_OUT_DIR}" --work "${VOICE_WORK_DIR}" --synth $<TARGET_FILE:synth>
          --espeak "${ECO_ESPEAK}" --sox "${ECO_SOX}" --lame "${ECO_LAME}"
          --voice "${ECO_VOICE_NAME}" --speed ${ECO_VOICE_SPEED} --pitch ${ECO_VOICE_PITCH}
          --gap ${ECO_VOICE_GAP} --lame-args "${ECO_VOICE_LAME}"
  DEPENDS "${VOICE_WORK_DIR}/lines.jsonl" "${_voice_tool}" "${_voice_facts}" "${_voice_quiz}"
          "${ECO_SOUND_INDEX_TOOL}" synth
  COMMENT "The guide's voice"
  VERBATIM)
add_custom_target(voice ALL DEPENDS "${VOICE_OUT_DIR}/voice.json")
# Tests find the shipped sounds and lines through these.
target_compile_definitions(synth_lib PUBLIC
  ECO_SOUND_DIR="${SOUND_OUT_DIR}" ECO_VOICE_DIR="${VOICE_OUT_DIR}" ECO_VOICE_WORK_DIR="${VOICE_WORK_DIR}")
add_dependencies(sounds voice)
