# What `cmake --install` lays out and what `cpack -G DEB` packages: the
# program, the samples, the desktop entry with its icons, the manual page,
# the AppStream data and the documentation.
include(GNUInstallDirs)

set(ZK_ICON_SIZES 16 32 48 64 128 256)
set(ZK_DIST ${CMAKE_SOURCE_DIR}/dist)
include(${CMAKE_SOURCE_DIR}/cmake/messages.cmake)

# The icons are drawn at build time by the same code as the window's icon.
add_executable(zk_make_icon tools/make_icon.cpp)
target_link_libraries(zk_make_icon PRIVATE zk_host zk_warnings)
set(zk_icon_files)
foreach(n IN LISTS ZK_ICON_SIZES)
  list(APPEND zk_icon_files ${CMAKE_BINARY_DIR}/icons/${n}x${n}/apps/zonkle.png)
endforeach()
list(APPEND zk_icon_files ${CMAKE_BINARY_DIR}/icons/scalable/apps/zonkle.svg)
add_custom_command(OUTPUT ${zk_icon_files}
                   COMMAND zk_make_icon ${CMAKE_BINARY_DIR}/icons ${ZK_ICON_SIZES}
                   DEPENDS zk_make_icon
                   COMMENT "Drawing the icons")

# The samples beside the built program, as they lie beside the installed one
# (share/zonkle/templates), so that --user-templates finds them in both.
# The samples in other languages lie in one subfolder a language (de, ru, ...).
set(ZK_SAMPLE_LANGUAGES de fr es pl ru el)
file(GLOB zk_samples CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/templates/*.zk
     ${CMAKE_SOURCE_DIR}/templates/*.CUR)
set(zk_staged_samples)
foreach(f IN LISTS zk_samples)
  get_filename_component(name ${f} NAME)
  set(out ${CMAKE_BINARY_DIR}/share/zonkle/templates/${name})
  add_custom_command(OUTPUT ${out} COMMAND ${CMAKE_COMMAND} -E copy ${f} ${out} DEPENDS ${f})
  list(APPEND zk_staged_samples ${out})
endforeach()
foreach(lang IN LISTS ZK_SAMPLE_LANGUAGES)
  file(GLOB zk_samples_${lang} CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/templates/${lang}/*.zk)
  foreach(f IN LISTS zk_samples_${lang})
    get_filename_component(name ${f} NAME)
    set(out ${CMAKE_BINARY_DIR}/share/zonkle/templates/${lang}/${name})
    add_custom_command(OUTPUT ${out} COMMAND ${CMAKE_COMMAND} -E copy ${f} ${out} DEPENDS ${f})
    list(APPEND zk_staged_samples ${out})
  endforeach()
endforeach()
add_custom_target(zk_data ALL DEPENDS ${zk_icon_files} ${zk_staged_samples})

configure_file(${ZK_DIST}/zonkle.6.in ${CMAKE_BINARY_DIR}/dist/zonkle.6 @ONLY)
# The project's web page, when it has one: the package's Homepage, the
# AppStream URL, and where the AppStream screenshot is published (the PNG the
# build makes, as zonkle-memo.png beside the page).
set(ZONKLE_HOMEPAGE "" CACHE STRING "The project's web page (empty: none)")
string(REGEX REPLACE "/+$" "" zk_homepage "${ZONKLE_HOMEPAGE}")
set(ZK_APPSTREAM_WEB "")
if(zk_homepage)
  if(NOT zk_homepage MATCHES "^https?://[^ <>\"&]+$")
    message(FATAL_ERROR "ZONKLE_HOMEPAGE is not an http(s) address: ${ZONKLE_HOMEPAGE}")
  endif()
  string(CONCAT ZK_APPSTREAM_WEB
         "  <url type=\"homepage\">${zk_homepage}</url>\n"
         "  <screenshots>\n"
         "    <screenshot type=\"default\">\n"
         "      <caption>A memo filled in</caption>\n"
         "      <image type=\"source\" width=\"640\" height=\"480\">${zk_homepage}/zonkle-memo.png</image>\n"
         "    </screenshot>\n"
         "  </screenshots>\n")
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${zk_homepage}")
endif()
# The screenshot is the program's own screen, made by a headless run.
set(ZK_SCREENSHOT ${CMAKE_BINARY_DIR}/dist/zonkle-memo.png)
configure_file(${ZK_DIST}/screenshot.txt ${CMAKE_BINARY_DIR}/dist/screenshot.txt @ONLY)
add_custom_command(OUTPUT ${ZK_SCREENSHOT}
                   COMMAND ${CMAKE_COMMAND} -E env --unset=ZONKLE_CODEPAGE --unset=ZONKLE_CHARSET
                           --unset=METAFONT --unset=LANGUAGE XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/dist
                           LC_ALL=C $<TARGET_FILE:zonkle> --video=headless --display=vga
                           --input=script:${CMAKE_BINARY_DIR}/dist/screenshot.txt
                           ${CMAKE_SOURCE_DIR}/templates/dress.zk
                   DEPENDS zonkle ${ZK_DIST}/screenshot.txt ${CMAKE_SOURCE_DIR}/templates/dress.zk
                   COMMENT "Taking the screenshot")
add_custom_target(zk_screenshot ALL DEPENDS ${ZK_SCREENSHOT})
configure_file(${ZK_DIST}/zonkle.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/dist/net.zonklememo.zonkle.metainfo.xml @ONLY)

# Relocations resolved at start and then made read-only, as Debian builds programs.
target_link_options(zonkle PRIVATE -Wl,-z,relro,-z,now)
install(TARGETS zonkle RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${zk_samples} DESTINATION ${CMAKE_INSTALL_DATADIR}/zonkle/templates)
foreach(lang IN LISTS ZK_SAMPLE_LANGUAGES)
  install(FILES ${zk_samples_${lang}} DESTINATION ${CMAKE_INSTALL_DATADIR}/zonkle/templates/${lang})
endforeach()
install(FILES ${ZK_DESKTOP_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ZK_DIST}/zonkle-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME zonkle.xml)
foreach(n IN LISTS ZK_ICON_SIZES)
  install(FILES ${CMAKE_BINARY_DIR}/icons/${n}x${n}/apps/zonkle.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${n}x${n}/apps)
endforeach()
install(FILES ${CMAKE_BINARY_DIR}/icons/scalable/apps/zonkle.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_BINARY_DIR}/dist/zonkle.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_BINARY_DIR}/dist/net.zonklememo.zonkle.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/docs/memo.md
              ${CMAKE_SOURCE_DIR}/docs/templates.md ${ZK_DIST}/copyright ${ZK_SCREENSHOT}
              ${ZK_DIST}/changelog ${ZK_DIST}/zonkle.conf.example ${CMAKE_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zonkle)
# A user's own install (cmake --install --prefix ~/.local) brings its MIME
# type and desktop entry into the caches at once, as a distribution's
# triggers do for a package; a staged install (DESTDIR, CPack) is left alone.
install(CODE [[
  if(NOT DEFINED ENV{DESTDIR} OR "$ENV{DESTDIR}" STREQUAL "")
    set(zk_share "${CMAKE_INSTALL_PREFIX}/share")
    find_program(zk_update_mime update-mime-database)
    if(zk_update_mime AND IS_DIRECTORY "${zk_share}/mime/packages")
      execute_process(COMMAND "${zk_update_mime}" "${zk_share}/mime" OUTPUT_QUIET ERROR_QUIET)
    endif()
    find_program(zk_update_desktop update-desktop-database)
    if(zk_update_desktop AND IS_DIRECTORY "${zk_share}/applications")
      execute_process(COMMAND "${zk_update_desktop}" -q "${zk_share}/applications"
                      OUTPUT_QUIET ERROR_QUIET)
    endif()
  endif()
]])

set(CPACK_PACKAGE_NAME zonkle)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Zonkle Memo project <memo@zonklememo.net>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "make funny office memos from templates")
set(CPACK_PACKAGE_INSTALL_DIRECTORY zonkle)
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${ZK_DIST}/package_prebuild.cmake)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# lp prints; speech-dispatcher speaks the window; the console fonts give the
# other code pages their letters.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cups-client, speech-dispatcher")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS console-setup-linux)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_LICENSE MIT)
# CPack indents the long description and turns its empty line into " .".
set(CPACK_PACKAGE_DESCRIPTION
    "Zonkle Memo asks for a company name and a word for every blank of a memo
template, shows the filled memo under the heading Inter-Office Memo and
prints it. It runs in a window in the look of a DOS graphics program, with
menus, a file chooser and prompt boxes worked by mouse or keyboard.

Sample templates come with it; zonkle --user-templates (the desktop
menu's entry) copies them into the user's own templates folder.")
include(CPack)
