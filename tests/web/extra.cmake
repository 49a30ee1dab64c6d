# The page in headless Chromium against this build's program: builds
# build/web/ (emscripten) and installs the browser driver on the way.
add_test(NAME web.page COMMAND ${CMAKE_CURRENT_LIST_DIR}/run.sh $<TARGET_FILE:zonkle>)
set_tests_properties(web.page PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900)
