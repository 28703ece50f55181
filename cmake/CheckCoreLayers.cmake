cmake_minimum_required(VERSION 3.25)
# The core's folders and which of them each may include: a folder sees only the layers below
# it, so the drawing of markups never learns of the editor, and the editor never of the canvas
# that shows it. Run with -DSOURCE_DIR=<src/core>; fails naming every include across a layer.
set(allowed_model "model")
set(allowed_protocol "model;protocol")
set(allowed_render "model;render")
set(allowed_editor "model;render;editor")
set(allowed_canvas "model;render;editor;canvas")
set(allowed_state "model;state")

set(problems "")
foreach(layer model protocol render editor canvas state)
  file(GLOB files "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")
  foreach(file IN LISTS files)
    file(STRINGS "${file}" includes REGEX "^#include \"[a-z]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^#include \"([a-z]+)/.*" "\\1" used "${line}")
      if(NOT used IN_LIST allowed_${layer})
        file(RELATIVE_PATH shown "${SOURCE_DIR}" "${file}")
        string(APPEND problems "  ${shown}: ${line}\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(problems)
  message(FATAL_ERROR "includes across the core's layers:\n${problems}")
endif()
