# Writes DIR/index.txt: every data file the build made, one relative path a line. The game checks
# the list at start, so a half-copied data folder is reported instead of played with placeholders.
file(GLOB_RECURSE _files RELATIVE "${DIR}" "${DIR}/*")
list(FILTER _files EXCLUDE REGEX "(^|/)\\.")
list(REMOVE_ITEM _files index.txt placeholders.txt)
list(SORT _files)
list(JOIN _files "\n" _text)
set(_new "${_text}\n")
if(EXISTS "${DIR}/index.txt")
  file(READ "${DIR}/index.txt" _old)
endif()
# Unchanged lists are not rewritten, so nothing downstream rebuilds for nothing.
if(NOT _old STREQUAL _new)
  file(WRITE "${DIR}/index.txt" "${_new}")
endif()
