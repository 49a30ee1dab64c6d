# The catalogues against the sources, the program's words under six locales,
# and the memo's road under German and Russian locales.
foreach(part catalogues languages road)
  add_test(NAME messages.${part}
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/messages_check.sh $<TARGET_FILE:zonkle>
                   ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR} ${part})
  set_tests_properties(messages.${part} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
endforeach()
