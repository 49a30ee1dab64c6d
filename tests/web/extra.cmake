# The page in headless Chromium against this build's program (test.sh has
# built build/web/; run.sh builds it too when run alone).
add_test(NAME web.page COMMAND ${CMAKE_CURRENT_LIST_DIR}/run.sh $<TARGET_FILE:zonkle>)
add_test(NAME web.access COMMAND ${CMAKE_CURRENT_LIST_DIR}/run.sh $<TARGET_FILE:zonkle> access_test.js)
# Alone, so that a browser starting does not slow the timed window checks.
set_tests_properties(web.page web.access PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600 RUN_SERIAL TRUE)
