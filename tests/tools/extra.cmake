target_link_libraries(test_tools PRIVATE stationdata_lib)
add_dependencies(test_tools stationdata)  # the concurrent-writer test runs the tool itself
