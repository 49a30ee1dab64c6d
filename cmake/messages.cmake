# The message catalogues: po/LANG.po made into share/locale/LANG/LC_MESSAGES/
# zonkle.mo beside the built program (where it finds them, as the installed
# one finds share/locale), and the desktop entry with its translated Name,
# GenericName, Comment and Keywords.
find_program(ZK_MSGFMT msgfmt REQUIRED)
file(STRINGS ${CMAKE_SOURCE_DIR}/po/LINGUAS ZK_LANGUAGES_LINE REGEX "^[^#]")
string(REPLACE " " ";" ZK_LANGUAGES "${ZK_LANGUAGES_LINE}")
set(zk_catalogues)
foreach(lang IN LISTS ZK_LANGUAGES)
  set(po ${CMAKE_SOURCE_DIR}/po/${lang}.po)
  set(mo ${CMAKE_BINARY_DIR}/share/locale/${lang}/LC_MESSAGES/zonkle.mo)
  add_custom_command(OUTPUT ${mo}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/share/locale/${lang}/LC_MESSAGES
                     COMMAND ${ZK_MSGFMT} --check -o ${mo} ${po}
                     DEPENDS ${po}
                     COMMENT "Making the ${lang} message catalogue")
  list(APPEND zk_catalogues ${mo})
endforeach()
set(ZK_DESKTOP_FILE ${CMAKE_BINARY_DIR}/dist/zonkle.desktop)
set(zk_po_files)
foreach(lang IN LISTS ZK_LANGUAGES)
  list(APPEND zk_po_files ${CMAKE_SOURCE_DIR}/po/${lang}.po)
endforeach()
add_custom_command(OUTPUT ${ZK_DESKTOP_FILE}
                   COMMAND ${ZK_MSGFMT} --desktop --template=${CMAKE_SOURCE_DIR}/dist/zonkle.desktop
                           -d ${CMAKE_SOURCE_DIR}/po -o ${ZK_DESKTOP_FILE}
                   DEPENDS ${CMAKE_SOURCE_DIR}/dist/zonkle.desktop ${zk_po_files}
                           ${CMAKE_SOURCE_DIR}/po/LINGUAS
                   COMMENT "Translating the desktop entry")
add_custom_target(zk_messages ALL DEPENDS ${zk_catalogues} ${ZK_DESKTOP_FILE})
foreach(lang IN LISTS ZK_LANGUAGES)
  install(FILES ${CMAKE_BINARY_DIR}/share/locale/${lang}/LC_MESSAGES/zonkle.mo
          DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/${lang}/LC_MESSAGES)
endforeach()
