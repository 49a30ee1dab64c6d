# The layer plan: the includes of the tree, and the check itself on planted trees.
add_test(NAME layers.includes COMMAND ${CMAKE_SOURCE_DIR}/tools/check_includes.sh ${CMAKE_SOURCE_DIR})
add_test(NAME layers.check_catches_planted_includes
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/planted_includes.sh ${CMAKE_SOURCE_DIR}/tools/check_includes.sh)
