# Writes NAME.gz (zopfli) and NAME.br (brotli), at their best settings,
# beside every file of the page a browser takes compressed, anew only for a
# file that changed since. Without one of the tools its copies are not made
# (and old ones removed, so a server never sends a stale copy).
# cmake -DOUT=build/web -DZOPFLI=/usr/bin/zopfli -DBROTLI=/usr/bin/brotli -P web/compress.cmake
file(GLOB files ${OUT}/*.html ${OUT}/*.js ${OUT}/*.css ${OUT}/*.wasm ${OUT}/*.data ${OUT}/*.webmanifest ${OUT}/*.svg)
foreach(f IN LISTS files)
  foreach(kind gz br)
    set(tool ${ZOPFLI})
    set(args --i15 -c ${f})
    if(kind STREQUAL "br")
      set(tool ${BROTLI})
      set(args -q 11 --lgwin=24 -c ${f})
    endif()
    if(NOT tool)
      file(REMOVE ${f}.${kind})
      continue()
    endif()
    if(EXISTS ${f}.${kind} AND NOT ${f} IS_NEWER_THAN ${f}.${kind})
      continue()
    endif()
    execute_process(COMMAND ${tool} ${args} OUTPUT_FILE ${f}.${kind}.part RESULT_VARIABLE failed)
    if(failed)
      file(REMOVE ${f}.${kind}.part)
      message(FATAL_ERROR "${tool} could not compress ${f}")
    endif()
    file(RENAME ${f}.${kind}.part ${f}.${kind})
  endforeach()
endforeach()
