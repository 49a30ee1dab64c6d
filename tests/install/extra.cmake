# The install tree and the .deb, checked with the validators a distribution
# uses; skipped (status 77) when they are not installed. The package is made
# from the release build only: other builds are not what users get.
add_test(NAME install.layout
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/install_check.sh ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
set_tests_properties(install.layout PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
if(CMAKE_BUILD_TYPE STREQUAL "Release")
  add_test(NAME install.package COMMAND ${CMAKE_CURRENT_LIST_DIR}/package_check.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(install.package PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
endif()
