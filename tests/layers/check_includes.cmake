# Checks that the program's own includes follow its layers, in the tree SOURCE_DIR:
#   platform/**  includes only platform/** and the resources (res/);
#   the engine (calendar/**, the memo store memo/memostore.*, transfer/**) includes
#   nothing of platform/ui, window/, props/, app/ or the memo windows (memo/ but
#   the memo store).
# Every file of those folders is looked at, listed in a target or not, so that a new
# file is checked too. Only quoted includes are the program's; <...> are the system's
# and Qt's. Fails naming every include out of its layer.
#
#   cmake -DSOURCE_DIR=<tree> -P tests/layers/check_includes.cmake
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_includes: SOURCE_DIR is not set")
endif()

set(violations "")

# The quoted includes of a file of the tree, in *out.
function(quoted_includes file out)
  file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  set(included "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" path "${line}")
    list(APPEND included "${path}")
  endforeach()
  set(${out} "${included}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE platform_files RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/platform/*.h ${SOURCE_DIR}/platform/*.cpp ${SOURCE_DIR}/platform/*.inc)
file(GLOB_RECURSE engine_files RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/calendar/*.h ${SOURCE_DIR}/calendar/*.cpp ${SOURCE_DIR}/calendar/*.inc
     ${SOURCE_DIR}/transfer/*.h ${SOURCE_DIR}/transfer/*.cpp
     ${SOURCE_DIR}/memo/memostore.h ${SOURCE_DIR}/memo/memostore.cpp)
list(SORT platform_files)
list(SORT engine_files)

foreach(file IN LISTS platform_files)
  quoted_includes(${file} included)
  foreach(path IN LISTS included)
    if(NOT path MATCHES "^(platform|res)/")
      list(APPEND violations "${file} (platform) includes ${path}")
    endif()
  endforeach()
endforeach()

# Above the engine: the platform's window side, the window, the properties sheet,
# the application, and every file of memo/ but the memo store.
foreach(file IN LISTS engine_files)
  quoted_includes(${file} included)
  foreach(path IN LISTS included)
    if(path MATCHES "^(platform/ui|window|props|app|memo)/" AND NOT path STREQUAL "memo/memostore.h")
      list(APPEND violations "${file} (engine) includes ${path}")
    endif()
  endforeach()
endforeach()

if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "check_includes: includes out of their layer:\n  ${text}")
endif()
message(STATUS "check_includes: every include of ${SOURCE_DIR} follows the layers")
