target_link_libraries(test_e2e PRIVATE stationdata_lib)
target_compile_definitions(test_e2e PRIVATE E2E_DATA_DIR="${CMAKE_CURRENT_LIST_DIR}/data")
