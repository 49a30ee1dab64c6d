# The page build (emcmake): the program linked for the browser into
# ZK_WEB_OUT with the sample templates and cursors as its current folder,
# beside the page's own files, its icons, and the stamp of the build's
# version on index.html and sw.js.
set(ZK_WEB_OUT ${CMAKE_SOURCE_DIR}/build/web CACHE PATH "Where the page is written")

set(zk_web_link_options
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 "-sASYNCIFY_IMPORTS=['zk_wait']"
  -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1
  -sMODULARIZE=1 -sEXPORT_NAME=createZonkle -sENVIRONMENT=web
  "-sEXPORTED_RUNTIME_METHODS=['FS','ENV','callMain','ccall']"
  # The page's calls into the program (host/web/page_exports.cpp, link_exports.cpp, main/page_check.cpp).
  "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free','_zk_memo_text','_zk_memo_text_size','_zk_memo_file_stem','_zk_linked_template','_zk_check_template','_zk_template_text','_zk_decode_link','_zk_filled_memo','_zk_link_answer_size']")
set_target_properties(zonkle PROPERTIES OUTPUT_NAME zonkle SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${ZK_WEB_OUT})
target_link_options(zonkle PRIVATE ${zk_web_link_options} --preload-file ${CMAKE_SOURCE_DIR}/templates@/memo)
set_property(TARGET zonkle APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/templates)

# The figures script's reference: the same program as one file (WebAssembly
# and the samples inside the script), built only when asked for.
add_executable(zonkle_reference EXCLUDE_FROM_ALL main/zonkle.cpp)
get_target_property(zk_program_libraries zonkle LINK_LIBRARIES)
target_link_libraries(zonkle_reference PRIVATE ${zk_program_libraries})
set_target_properties(zonkle_reference PROPERTIES OUTPUT_NAME zonkle SUFFIX ".js"
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_SOURCE_DIR}/build/web-reference)
target_link_options(zonkle_reference PRIVATE ${zk_web_link_options} -sSINGLE_FILE=1
  --embed-file ${CMAKE_SOURCE_DIR}/templates@/memo)

# The page's scripts and style sheet are minified with esbuild (copied as
# they are without it), and so is the program's script.
find_program(ZK_ESBUILD esbuild)
if(ZK_ESBUILD)
  add_custom_command(TARGET zonkle POST_BUILD
    COMMAND ${ZK_ESBUILD} --minify --log-level=warning --allow-overwrite ${ZK_WEB_OUT}/zonkle.js
            --outfile=${ZK_WEB_OUT}/zonkle.js)
else()
  message(STATUS "esbuild not found: the page's scripts are not minified")
endif()
file(GLOB zk_page_files RELATIVE ${CMAKE_SOURCE_DIR}/web CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/web/*.js ${CMAKE_SOURCE_DIR}/web/*.css ${CMAKE_SOURCE_DIR}/web/*.webmanifest)
list(REMOVE_ITEM zk_page_files sw.js)
set(zk_page_outputs)
foreach(f IN LISTS zk_page_files)
  if(ZK_ESBUILD AND f MATCHES "\\.(js|css)$")
    set(zk_put ${ZK_ESBUILD} --minify --log-level=warning ${CMAKE_SOURCE_DIR}/web/${f} --outfile=${ZK_WEB_OUT}/${f})
  else()
    set(zk_put ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/${f} ${ZK_WEB_OUT}/${f})
  endif()
  add_custom_command(OUTPUT ${ZK_WEB_OUT}/${f} COMMAND ${zk_put} DEPENDS ${CMAKE_SOURCE_DIR}/web/${f})
  list(APPEND zk_page_outputs ${ZK_WEB_OUT}/${f})
endforeach()

# The icons come from the desktop icon's drawing, built for this machine
# (the page build has no libpng).
find_program(ZK_HOST_CXX NAMES c++ g++ clang++ NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(zk_icon_tool ${CMAKE_BINARY_DIR}/zk_make_icon_host)
add_custom_command(OUTPUT ${zk_icon_tool}
  COMMAND ${ZK_HOST_CXX} -std=c++20 -O2 -I${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tools/make_icon.cpp
          ${CMAKE_SOURCE_DIR}/host/icon.cpp -lpng -o ${zk_icon_tool}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/make_icon.cpp ${CMAKE_SOURCE_DIR}/host/icon.cpp ${CMAKE_SOURCE_DIR}/host/icon.h)
set(zk_page_icons favicon.png icon-192.png icon-512.png icon-maskable-512.png)
list(TRANSFORM zk_page_icons PREPEND ${ZK_WEB_OUT}/)
add_custom_command(OUTPUT ${zk_page_icons} COMMAND ${zk_icon_tool} --page ${ZK_WEB_OUT} DEPENDS ${zk_icon_tool})
# The page's words in each language of po/LINGUAS, from the same catalogues
# as the program's.
find_program(ZK_NODE NAMES node nodejs NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(STRINGS ${CMAKE_SOURCE_DIR}/po/LINGUAS zk_linguas REGEX "^[^#]")
string(REPLACE " " ";" zk_linguas "${zk_linguas}")
foreach(lang IN LISTS zk_linguas)
  add_custom_command(OUTPUT ${ZK_WEB_OUT}/messages-${lang}.json
    COMMAND ${ZK_NODE} ${CMAKE_SOURCE_DIR}/tools/po_json.js ${CMAKE_SOURCE_DIR}/po/${lang}.po
            ${ZK_WEB_OUT}/messages-${lang}.json
    DEPENDS ${CMAKE_SOURCE_DIR}/po/${lang}.po ${CMAKE_SOURCE_DIR}/tools/po_json.js)
  list(APPEND zk_page_outputs ${ZK_WEB_OUT}/messages-${lang}.json)
endforeach()
add_custom_target(zk_page ALL DEPENDS ${zk_page_outputs} ${zk_page_icons})

# Last, over everything written: the version.
add_custom_target(zk_page_stamp ALL
  COMMAND ${CMAKE_COMMAND} -DSRC=${CMAKE_SOURCE_DIR}/web -DOUT=${ZK_WEB_OUT} -P ${CMAKE_SOURCE_DIR}/web/stamp.cmake
  VERBATIM)
add_dependencies(zk_page_stamp zonkle zk_page)

# Then each file compressed beside itself, for servers that send a
# compressed copy to a browser that takes one.
find_program(ZK_ZOPFLI zopfli)
find_program(ZK_BROTLI brotli)
add_custom_target(zk_page_compress ALL
  COMMAND ${CMAKE_COMMAND} -DOUT=${ZK_WEB_OUT} -DZOPFLI=${ZK_ZOPFLI} -DBROTLI=${ZK_BROTLI}
          -P ${CMAKE_SOURCE_DIR}/web/compress.cmake
  VERBATIM)
add_dependencies(zk_page_compress zk_page_stamp)
