# Writes the upper-case mapping of the Unicode Character Database as C++ table rows:
#   cmake -DUNICODE_DIR=/usr/share/unicode -DOUTPUT=<file> -P unicode-upper-table.cmake
# Simple mappings come from UnicodeData.txt (field 12), the mappings to more than one letter
# ("ß" to "SS") from the unconditional lines of SpecialCasing.txt, as JavaScript's toUpperCase
# applies them.
cmake_policy(SET CMP0007 NEW)  # keep the empty fields of a line
foreach(table UnicodeData.txt SpecialCasing.txt)
  if(NOT EXISTS "${UNICODE_DIR}/${table}")
    message(FATAL_ERROR "${UNICODE_DIR}/${table} is missing: install the unicode-data package")
  endif()
endforeach()

set(field "[^;]*;")
file(STRINGS "${UNICODE_DIR}/UnicodeData.txt" simple
     REGEX "^[0-9A-F]+;${field}${field}${field}${field}${field}${field}${field}${field}${field}${field}${field}[0-9A-F]+;")
set(rows "")
foreach(line IN LISTS simple)
  # The line's fields are a CMake list as they stand.
  list(GET line 0 from)
  list(GET line 12 to)
  string(APPEND rows "    {0x${from}, {0x${to}, 0, 0}},\n")
endforeach()

# Unconditional lines only: a condition (a language, Final_Sigma) is a fifth field before "#".
file(STRINGS "${UNICODE_DIR}/SpecialCasing.txt" special
     REGEX "^[0-9A-F]+; [0-9A-F ]*; [0-9A-F ]*; [0-9A-F ]+; #")
set(specialRows "")
foreach(line IN LISTS special)
  string(REGEX MATCH "^([0-9A-F]+); [0-9A-F ]*; [0-9A-F ]*; ([0-9A-F ]+); #" _ "${line}")
  set(from "${CMAKE_MATCH_1}")
  string(STRIP "${CMAKE_MATCH_2}" upper)
  string(REPLACE " " ";" letters "${upper}")
  list(LENGTH letters count)
  if(count LESS 2)
    continue()  # a single letter: UnicodeData.txt holds it already
  endif()
  list(APPEND letters 0 0)
  list(SUBLIST letters 0 3 letters)
  set(cells "")
  foreach(letter IN LISTS letters)
    if(letter STREQUAL "0")
      list(APPEND cells "0")
    else()
      list(APPEND cells "0x${letter}")
    endif()
  endforeach()
  string(REPLACE ";" ", " cells "${cells}")
  string(APPEND specialRows "    {0x${from}, {${cells}}},\n")
endforeach()

file(WRITE "${OUTPUT}.tmp"
     "// Generated at build time from the Unicode Character Database; do not edit.\n"
     "// Rows: a letter and its capital, one to three letters, in code point order.\n"
     "constexpr UpperMapping kSimpleUpper[] = {\n${rows}};\n"
     "constexpr UpperMapping kSpecialUpper[] = {\n${specialRows}};\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
