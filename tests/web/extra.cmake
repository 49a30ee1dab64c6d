# The page in headless Chromium against this build's program (test.sh has
# built build/web/; run.sh builds it too when run alone): the roads of the
# page (page_test.js), what a screen reader and the keyboard field get
# (access), templates kept over launches (keep), offline and installable
# (offline), the memo out of the page and template links (out), a memo
# printed by taps on a phone (tap), the page in the reader's language (lang).
foreach(t page access keep offline out tap lang)
  add_test(NAME web.${t} COMMAND ${CMAKE_CURRENT_LIST_DIR}/run.sh $<TARGET_FILE:zonkle> ${t}_test.js)
  # Alone, so that a browser starting does not slow the timed window checks.
  set_tests_properties(web.${t} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600 RUN_SERIAL TRUE)
endforeach()
