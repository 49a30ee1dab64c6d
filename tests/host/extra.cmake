# The real-window check under a virtual X server, with a small reader of X
# window pixels; skipped (status 77) when Xvfb or xdotool is missing.
pkg_check_modules(X11 QUIET IMPORTED_TARGET x11)
if(X11_FOUND)
  add_executable(zk_xgrab ${CMAKE_CURRENT_LIST_DIR}/xgrab/xgrab.cpp)
  target_link_libraries(zk_xgrab PRIVATE PkgConfig::X11 PNG::PNG zk_warnings)
  add_test(NAME host.window_check
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/window_check.sh $<TARGET_FILE:zonkle> $<TARGET_FILE:zk_xgrab>)
  set_tests_properties(host.window_check PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 90)
  add_test(NAME host.quick_click_check
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/quick_click_check.sh $<TARGET_FILE:zonkle> $<TARGET_FILE:zk_xgrab>)
  set_tests_properties(host.quick_click_check PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 90)
  add_test(NAME host.arrow_click_check
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/arrow_click_check.sh $<TARGET_FILE:zonkle> $<TARGET_FILE:zk_xgrab>)
  set_tests_properties(host.arrow_click_check PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 90)
  add_test(NAME host.lost_release_check
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/lost_release_check.sh $<TARGET_FILE:zonkle> $<TARGET_FILE:zk_xgrab>)
  set_tests_properties(host.lost_release_check PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 90)
endif()
if(X11_FOUND)
  add_test(NAME host.layout_check
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/layout_check.sh $<TARGET_FILE:zonkle> $<TARGET_FILE:zk_xgrab>)
  set_tests_properties(host.layout_check PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
endif()
add_test(NAME host.lost_display_check
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/lost_display_check.sh $<TARGET_FILE:zonkle> 20)
set_tests_properties(host.lost_display_check PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 400)
if(X11_FOUND)
  add_test(NAME host.desktop_window_check
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/desktop_window_check.sh $<TARGET_FILE:zonkle> $<TARGET_FILE:zk_xgrab>)
  set_tests_properties(host.desktop_window_check PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 90)
endif()
# The stand-in for speech-dispatcher, as a program for the window's speech check.
add_executable(zk_ssip_recorder ${CMAKE_CURRENT_LIST_DIR}/ssip_recorder/main.cpp)
target_link_libraries(zk_ssip_recorder PRIVATE Threads::Threads zk_warnings)
if(X11_FOUND)
  add_test(NAME host.speech_window_check
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/speech_window_check.sh $<TARGET_FILE:zonkle> $<TARGET_FILE:zk_ssip_recorder>
                   $<TARGET_FILE:zk_a11y_standin>)
  set_tests_properties(host.speech_window_check PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
endif()
add_test(NAME host.speechd_check COMMAND ${CMAKE_CURRENT_LIST_DIR}/speechd_check.sh $<TARGET_FILE:zonkle>)
set_tests_properties(host.speechd_check PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60)
# The stand-in for at-spi's bus launcher, for auto in the window's speech check.
add_executable(zk_a11y_standin ${CMAKE_CURRENT_LIST_DIR}/a11y_standin/main.cpp)
target_link_libraries(zk_a11y_standin PRIVATE PkgConfig::DBUS Threads::Threads zk_warnings)
