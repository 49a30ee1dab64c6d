# The real-window check under a virtual X server; skipped (status 77) when
# Xvfb, xdotool or a screenshot tool is missing.
add_test(NAME host.window_check COMMAND ${CMAKE_CURRENT_LIST_DIR}/window_check.sh $<TARGET_FILE:zonkle>)
set_tests_properties(host.window_check PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 90)
