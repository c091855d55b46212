# Fails when an include in SOURCE_DIR (run as `cmake -DSOURCE_DIR=… -P layercheck.cmake`) could
# get past the include roots that keep each library to its own headers and those of the libraries
# it links. The compiler enforces those roots for everything but two paths that it resolves
# from the including file's own folder first, whatever the target links:
#   - a path with a `..` step (`"../shell/twips.h"` from the engine);
#   - a quoted path that names a file below the including file's own folder
#     (`"x11/x11desktop.h"` from platform/choose.cpp reaches a library it does not link).
# So every include of our own headers names its folder from src/ (`"engine/runcontext.h"`).
if(NOT IS_DIRECTORY "${SOURCE_DIR}")
  message(FATAL_ERROR "layercheck: SOURCE_DIR is not a folder: ${SOURCE_DIR}")
endif()

file(GLOB_RECURSE files LIST_DIRECTORIES false "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp"
     "${SOURCE_DIR}/*.c")
list(SORT files)
set(faults "")
foreach(file IN LISTS files)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include")
  get_filename_component(own_folder "${file}" DIRECTORY)
  file(RELATIVE_PATH shown "${SOURCE_DIR}" "${file}")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "#[ \t]*include[ \t]*([\"<])([^\">]+)[\">]")
      continue()
    endif()
    set(quote "${CMAKE_MATCH_1}")
    set(path "${CMAKE_MATCH_2}")
    if(path MATCHES "(^|/)\\.\\.(/|$)")
      string(APPEND faults "  ${shown}: \"${path}\" leaves its folder by `..`\n")
    elseif(quote STREQUAL "\"" AND EXISTS "${own_folder}/${path}")
      string(APPEND faults
             "  ${shown}: \"${path}\" is found in the file's own folder, past the include roots;"
             " name it from src/\n")
    endif()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "Includes that get past the layers' include roots:\n${faults}")
endif()
