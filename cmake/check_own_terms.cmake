# The program speaks of itself in its own terms: no source, header or document of the
# program explains a behaviour by pointing at another program it stands in for, and no
# routine is named after the serial components of another toolkit (VaComm, VaXModem),
# which this program does not use. Run by CTest (test "own_terms"):
#
#   cmake -DROOT=<source folder> -P cmake/check_own_terms.cmake
#
cmake_minimum_required(VERSION 3.25)

if(NOT ROOT)
  message(FATAL_ERROR "check_own_terms: ROOT (the source folder) is not set")
endif()

# Matched against the lower-case text.
set(pattern "the original (program|counter)|as in the original|vacomm[a-z]*|vaxmodem[a-z]*")

# The program's folders and documents; build folders and test data are not the program's
# text.
file(GLOB top RELATIVE "${ROOT}" "${ROOT}/*")
set(files "")
foreach(entry IN LISTS top)
  if(entry MATCHES "^(build.*|\\..*)$")
    continue()
  endif()
  if(IS_DIRECTORY "${ROOT}/${entry}")
    file(GLOB_RECURSE found_here RELATIVE "${ROOT}" "${ROOT}/${entry}/*.h"
         "${ROOT}/${entry}/*.cpp" "${ROOT}/${entry}/*.md")
    list(APPEND files ${found_here})
  elseif(entry MATCHES "\\.md$")
    list(APPEND files "${entry}")
  endif()
endforeach()

set(found "")
foreach(file IN LISTS files)
  if(file MATCHES "^tests/data/")
    continue()
  endif()
  file(READ "${ROOT}/${file}" text)
  string(TOLOWER "${text}" text)
  if(NOT text MATCHES "${pattern}")
    continue()
  endif()
  # Only a file that holds such a term is read line by line, to name the lines.
  file(STRINGS "${ROOT}/${file}" lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    string(TOLOWER "${line}" line)
    if(line MATCHES "${pattern}")
      string(APPEND found "${file}:${number}: ${CMAKE_MATCH_0}\n")
    endif()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "check_own_terms: terms that are not the program's own:\n${found}")
endif()
message(STATUS "check_own_terms: ${ROOT} speaks in its own terms")
