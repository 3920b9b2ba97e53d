# Writes DIR/index.txt: every data file the build made, "PATH<TAB>SIZE<TAB>SHA256" a line. The game
# checks the folder against it at start, so a half-copied or damaged data folder is reported
# instead of played with placeholders or handed to a parser.
file(GLOB_RECURSE _files RELATIVE "${DIR}" "${DIR}/*")
list(FILTER _files EXCLUDE REGEX "(^|/)\\.")
list(REMOVE_ITEM _files index.txt placeholders.txt)
list(SORT _files)
set(_lines "")
foreach(_f IN LISTS _files)
  file(SIZE "${DIR}/${_f}" _size)
  file(SHA256 "${DIR}/${_f}" _hash)
  list(APPEND _lines "${_f}\t${_size}\t${_hash}")
endforeach()
list(JOIN _lines "\n" _text)
set(_new "${_text}\n")
if(EXISTS "${DIR}/index.txt")
  file(READ "${DIR}/index.txt" _old)
endif()
# Unchanged lists are not rewritten, so nothing downstream rebuilds for nothing.
if(NOT _old STREQUAL _new)
  file(WRITE "${DIR}/index.txt" "${_new}")
endif()
