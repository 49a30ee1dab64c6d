# The page against this build's program (test.sh has built build/web/;
# run.sh builds it too when run alone): the roads of the page
# (page_test.js), what a screen reader and the keyboard field get (access),
# templates kept over launches (keep), offline and installable (offline),
# the memo out of the page and template links (out), a memo printed by taps
# on a phone (tap), the page's key and focus manners (manners), whole device
# pixels at fractional ratios (scale), the phone view (phone), the template
# editor (editor), templates and memos shared by links (share, in Chromium
# alone: it reads the clipboard through Chromium's permissions). Each other
# test runs in headless Chromium (web.NAME); a Release build runs it in
# Firefox ESR (web.NAME.firefox) and WebKit (web.NAME.webkit) too: the page
# is the same build in every preset, so the sanitizer builds leave those
# out. A label names each engine.
set(zk_web_tests page access keep offline out tap manners scale phone editor)
if(CMAKE_BUILD_TYPE STREQUAL "Release")
  set(zk_web_engines chromium firefox webkit)
else()
  set(zk_web_engines chromium)
endif()
foreach(engine ${zk_web_engines})
  foreach(t ${zk_web_tests})
    set(name web.${t})
    if(NOT engine STREQUAL "chromium")
      set(name web.${t}.${engine})
    endif()
    add_test(NAME ${name} COMMAND ${CMAKE_CURRENT_LIST_DIR}/run.sh $<TARGET_FILE:zonkle> ${t}_test.js)
    # Alone, so that a browser starting does not slow the timed window checks.
    set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600 RUN_SERIAL TRUE
      LABELS "web;${engine}" ENVIRONMENT ZONKLE_ENGINE=${engine})
  endforeach()
endforeach()

# The page in the reader's language (lang), in Chromium, whose language a
# switch sets.
add_test(NAME web.lang COMMAND ${CMAKE_CURRENT_LIST_DIR}/run.sh $<TARGET_FILE:zonkle> lang_test.js)
set_tests_properties(web.lang PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600 RUN_SERIAL TRUE
  LABELS "web;chromium" ENVIRONMENT ZONKLE_ENGINE=chromium)
add_test(NAME web.share COMMAND ${CMAKE_CURRENT_LIST_DIR}/run.sh $<TARGET_FILE:zonkle> share_test.js)
set_tests_properties(web.share PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600 RUN_SERIAL TRUE
  LABELS "web;chromium" ENVIRONMENT ZONKLE_ENGINE=chromium)

# The page's server: compressed copies and cache lifetimes (no browser).
find_program(ZK_NODE node)
if(ZK_NODE)
  add_test(NAME web.serve COMMAND ${ZK_NODE} ${CMAKE_CURRENT_LIST_DIR}/serve_test.js ${CMAKE_SOURCE_DIR})
endif()
