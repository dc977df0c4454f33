# The dependency check of the source folders: every library folder includes only its own
# folder and the folders of the layers below it, and the GUI-free folders include no
# Qt Widgets header. Run by CTest (test "layers"):
#
#   cmake -DROOT=<source folder> [-DWIDGETS_DIR=<Qt's QtWidgets include folder>]
#         -P cmake/check_layers.cmake
#
cmake_minimum_required(VERSION 3.25)

# The layers, lowest first. Folders on one line are siblings: neither may include the
# other. A folder not listed here (tests/, bench/, a fuzzing folder) is not checked; a
# listed folder that includes an unlisted one fails, so a new library folder gets its
# place in this table before it is used.
set(RUVO_LAYERS
    "profile kelvane"      # the profile model and storage formats; the device library
    "editors"              # the GUI-free list services
    "files"                # the profile files (writer and reader), the record decoders
    "net3g"                # 3G network export and schema validation
    "device"               # radio system access and the programming engine
    "report"               # the profile report as data, the frame of a print run
    "profile/ui"           # the lowest windows: Preferences, help, the modal runner
    "net3g/ui report/ui"   # the 3G network wizard, which the Network List editor opens;
                           # the report's pages, print and preview
    "editors/ui"           # the grid component and the list editor windows
    "device/ui"            # the Program/Load/Compare dialog, device selection, password
    "shell profile/tools"  # the program ruvo; the build's own tools
)
# The folders that never use Qt Widgets.
set(RUVO_GUI_FREE profile kelvane editors files net3g device report)

if(NOT ROOT)
  message(FATAL_ERROR "check_layers: ROOT (the source folder) is not set")
endif()

set(widget_headers "")
if(WIDGETS_DIR AND IS_DIRECTORY "${WIDGETS_DIR}")
  file(GLOB widget_headers RELATIVE "${WIDGETS_DIR}" "${WIDGETS_DIR}/Q*")
endif()

set(rank 0)
set(all_folders "")
foreach(level IN LISTS RUVO_LAYERS)
  string(REPLACE " " ";" level "${level}")
  foreach(folder IN LISTS level)
    set(rank_${folder} ${rank})
    list(APPEND all_folders ${folder})
  endforeach()
  math(EXPR rank "${rank} + 1")
endforeach()

# The layer folder of an include path: its first two parts when those name a listed folder
# (device/ui/...), else its first part.
function(include_folder path out)
  string(REGEX MATCH "^[^/]+/[^/]+/" two "${path}")
  string(REGEX REPLACE "/$" "" two "${two}")
  if(two AND DEFINED rank_${two})
    set(${out} "${two}" PARENT_SCOPE)
    return()
  endif()
  string(REGEX MATCH "^[^/]+" one "${path}")
  set(${out} "${one}" PARENT_SCOPE)
endfunction()

set(errors "")
set(checked 0)
foreach(folder IN LISTS all_folders)
  if(NOT IS_DIRECTORY "${ROOT}/${folder}")
    continue()
  endif()
  list(FIND RUVO_GUI_FREE "${folder}" gui_free)
  file(GLOB sources "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
  foreach(source IN LISTS sources)
    math(EXPR checked "${checked} + 1")
    file(RELATIVE_PATH name "${ROOT}" "${source}")
    file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line IN LISTS lines)
      if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
        set(path "${CMAKE_MATCH_1}")
        if(NOT path MATCHES "/")
          continue()
        endif()
        include_folder("${path}" target)
        if(target STREQUAL folder)
          continue()
        endif()
        if(NOT DEFINED rank_${target})
          list(APPEND errors "${name}: includes \"${path}\" from ${target}/, a folder with no layer")
        elseif(rank_${target} GREATER rank_${folder})
          list(APPEND errors "${name}: includes \"${path}\": ${folder}/ lies below ${target}/")
        elseif(rank_${target} EQUAL rank_${folder})
          list(APPEND errors "${name}: includes \"${path}\": ${folder}/ and ${target}/ are siblings")
        endif()
      elseif(gui_free GREATER -1 AND line MATCHES "#[ \t]*include[ \t]*<(QtWidgets/)?([^>]+)>")
        set(header "${CMAKE_MATCH_2}")
        if(CMAKE_MATCH_1 OR header STREQUAL "QtWidgets" OR header IN_LIST widget_headers)
          list(APPEND errors "${name}: includes <${CMAKE_MATCH_1}${header}>: ${folder}/ is GUI-free")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(errors)
  list(LENGTH errors count)
  foreach(error IN LISTS errors)
    message("  ${error}")
  endforeach()
  message(FATAL_ERROR "check_layers: ${count} include(s) against the direction of the layers")
endif()
message(STATUS "check_layers: ${checked} sources checked, every include points down")
