# The map screen demonstration: the display tests run it in a terminal.
add_executable(map_screen_demo ${CMAKE_CURRENT_LIST_DIR}/demo/MapScreenDemo.cpp
               ${CMAKE_CURRENT_LIST_DIR}/CoarseWorld.cpp ${CMAKE_CURRENT_LIST_DIR}/DemoScene.cpp
               ${CMAKE_CURRENT_LIST_DIR}/MapFixture.cpp)
target_include_directories(map_screen_demo PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(map_screen_demo PRIVATE testsupport)
add_dependencies(test_display map_screen_demo)
