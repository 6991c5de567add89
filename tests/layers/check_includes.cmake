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

# Adds to violations every quoted include of the files matching the globs whose
# path matches bad_regex, or fails to match good_regex when one is given.
function(check_layer layer good_regex bad_regex)
  file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${ARGN})
  list(SORT files)
  foreach(file IN LISTS files)
    file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" included "${line}")
      set(bad FALSE)
      if(NOT good_regex STREQUAL "" AND NOT included MATCHES "${good_regex}")
        set(bad TRUE)
      endif()
      if(NOT bad_regex STREQUAL "" AND included MATCHES "${bad_regex}")
        set(bad TRUE)
      endif()
      if(bad)
        list(APPEND violations "${file} (${layer}) includes ${included}")
      endif()
    endforeach()
  endforeach()
  set(violations "${violations}" PARENT_SCOPE)
endfunction()

check_layer("platform" "^(platform|res)/" ""
  ${SOURCE_DIR}/platform/*.h ${SOURCE_DIR}/platform/*.cpp ${SOURCE_DIR}/platform/*.inc)
set(above_the_engine "^(platform/ui|window|props|app)/|^memo/(.*/)?[^/]*$")
set(memo_store "^memo/memostore\\.h$")
foreach(engine_glob calendar/*.h calendar/*.cpp calendar/*.inc transfer/*.h transfer/*.cpp
                    memo/memostore.h memo/memostore.cpp)
  file(GLOB_RECURSE engine_files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${engine_glob})
  foreach(file IN LISTS engine_files)
    file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" included "${line}")
      if(included MATCHES "${above_the_engine}" AND NOT included MATCHES "${memo_store}")
        list(APPEND violations "${file} (engine) includes ${included}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "check_includes: includes out of their layer:\n  ${text}")
endif()
message(STATUS "check_includes: every include of ${SOURCE_DIR} follows the layers")
