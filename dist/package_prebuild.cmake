# Run by CPack on the staged files before the .deb is made. Debian keeps
# manual pages and the changelog gzip-compressed, without a time stamp.
file(GLOB_RECURSE zk_stage_files LIST_DIRECTORIES false
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/man/*.[0-9]"
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/doc/*/changelog")
foreach(f IN LISTS zk_stage_files)
  execute_process(COMMAND gzip -9nf "${f}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "gzip ${f} failed: ${rc}")
  endif()
endforeach()
# Debian keeps the programs of section games in /usr/games (on every user's
# PATH); an install from source keeps bin/.
file(GLOB zk_stage_programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/zonkle"
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/bin/zonkle")
foreach(f IN LISTS zk_stage_programs)
  get_filename_component(bin "${f}" DIRECTORY)
  get_filename_component(usr "${bin}" DIRECTORY)
  file(MAKE_DIRECTORY "${usr}/games")
  file(RENAME "${f}" "${usr}/games/zonkle")
  file(REMOVE "${bin}")
endforeach()
