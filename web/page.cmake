# The page build (emcmake): the program linked for the browser into
# ZK_WEB_OUT with the sample templates and cursors as its current folder,
# beside the page's own files.
set(ZK_WEB_OUT ${CMAKE_SOURCE_DIR}/build/web CACHE PATH "Where the page is written")

set_target_properties(zonkle PROPERTIES OUTPUT_NAME zonkle SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${ZK_WEB_OUT})
target_link_options(zonkle PRIVATE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1
  -sMODULARIZE=1 -sEXPORT_NAME=createZonkle -sENVIRONMENT=web
  "-sEXPORTED_RUNTIME_METHODS=['FS','ENV']"
  --preload-file ${CMAKE_SOURCE_DIR}/templates@/memo)
set_property(TARGET zonkle APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/templates)

set(zk_page_files index.html host.js input.js speech.js page.js zonkle.css)
set(zk_page_outputs)
foreach(f IN LISTS zk_page_files)
  add_custom_command(OUTPUT ${ZK_WEB_OUT}/${f}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/${f} ${ZK_WEB_OUT}/${f}
    DEPENDS ${CMAKE_SOURCE_DIR}/web/${f})
  list(APPEND zk_page_outputs ${ZK_WEB_OUT}/${f})
endforeach()
add_custom_target(zk_page ALL DEPENDS ${zk_page_outputs})
