# Fails when a file of an engine folder includes a header of a higher folder, naming the file and
# the include. Run as a script:
#   cmake -DENGINE_DIR=<src/engine> -DLAYERS=<folders, lowest first, comma-separated> -P ...
# Every folder under ENGINE_DIR must be one of LAYERS, so that no file sits outside the order.

cmake_minimum_required(VERSION 3.25)

if(NOT ENGINE_DIR OR NOT LAYERS)
  message(FATAL_ERROR "CheckEngineLayers: ENGINE_DIR and LAYERS are required")
endif()
get_filename_component(ENGINE_DIR "${ENGINE_DIR}" ABSOLUTE)
string(REPLACE "," ";" LAYERS "${LAYERS}")
list(JOIN LAYERS " < " order_text)

set(problems)

file(GLOB entries RELATIVE "${ENGINE_DIR}" "${ENGINE_DIR}/*")
foreach(entry IN LISTS entries)
  if(NOT IS_DIRECTORY "${ENGINE_DIR}/${entry}")
    list(APPEND problems "${entry} lies outside the engine's folders")
  elseif(NOT entry IN_LIST LAYERS)
    list(APPEND problems "${entry}/ is not in the layer order (${order_text})")
  endif()
endforeach()

foreach(folder IN LISTS LAYERS)
  list(FIND LAYERS "${folder}" own_rank)
  file(GLOB_RECURSE files RELATIVE "${ENGINE_DIR}" "${ENGINE_DIR}/${folder}/*.h"
       "${ENGINE_DIR}/${folder}/*.cpp")
  list(SORT files)
  foreach(file IN LISTS files)
    file(STRINGS "${ENGINE_DIR}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"engine/")
    foreach(include IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${include}")
      string(REGEX REPLACE "^engine/([^/]*)/.*" "\\1" target "${header}")
      list(FIND LAYERS "${target}" target_rank)
      if(target_rank EQUAL -1)
        list(APPEND problems "${file} includes \"${header}\" from outside the layer order")
      elseif(target_rank GREATER own_rank)
        list(APPEND problems "${file} includes \"${header}\": ${target}/ is above ${folder}/")
      endif()
    endforeach()
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "Engine includes must run downward (${order_text}):\n  ${text}")
endif()
message(STATUS "Engine includes run downward (${order_text})")
