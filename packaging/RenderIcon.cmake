# cmake -DVESSANTOR=... -DVSR=... -DEXAMPLE=X.VSR -DSIZE=N -DWORK_DIR=... -DOUTPUT=icon.png -P RenderIcon.cmake
#
# Draws the icon at SIZE x SIZE pixels with the batch render: a copy of the
# example whose window is moved to a square in the bottom-right corner of the
# smallest screen of the Resolution menu that holds it (the batch render
# chooses the mode from the window's right and bottom edges), saved with --png.
foreach(variable VESSANTOR VSR EXAMPLE SIZE WORK_DIR OUTPUT)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "RenderIcon.cmake: ${variable} is not set")
  endif()
endforeach()

set(widths 320 640 800 1024 1280)
set(heights 200 480 600 768 1024)
set(row 0)
foreach(index RANGE 4)
  list(GET widths ${index} width)
  list(GET heights ${index} height)
  if(width GREATER_EQUAL SIZE AND height GREATER_EQUAL SIZE)
    math(EXPR row "${index} + 1")
    break()
  endif()
endforeach()
if(row EQUAL 0)
  message(FATAL_ERROR "RenderIcon.cmake: no screen holds a ${SIZE} x ${SIZE} picture")
endif()
math(EXPR x1 "${width} - ${SIZE}")
math(EXPR y1 "${height} - ${SIZE}")

set(name ICON${SIZE})
file(MAKE_DIRECTORY ${WORK_DIR})
# A picture left from an earlier run would be continued, not drawn afresh.
file(REMOVE ${WORK_DIR}/${name}.PCX ${WORK_DIR}/${name}.PNG)
file(COPY_FILE ${EXAMPLE} ${WORK_DIR}/${name}.VSR)
execute_process(COMMAND ${VSR} set ${name}.VSR screen=${row} windowX1=${x1} windowY1=${y1}
                WORKING_DIRECTORY ${WORK_DIR} COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${VESSANTOR} --png ${name}
                WORKING_DIRECTORY ${WORK_DIR} COMMAND_ERROR_IS_FATAL ANY)
get_filename_component(directory ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${directory})
file(COPY_FILE ${WORK_DIR}/${name}.PNG ${OUTPUT})
