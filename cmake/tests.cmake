# knjiga_area_tests(<area> <libraries...>)
# Every tests/<area>/*_test.cpp goes into one executable test_<area>,
# linked with GoogleTest's main and the given libraries; each test case is
# registered with ctest.
function(knjiga_area_tests area)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(test_${area} ${srcs})
  target_link_libraries(test_${area} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main)
  target_include_directories(test_${area} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(test_${area} PRIVATE
    KNJIGA_SOURCE_DIR="${CMAKE_SOURCE_DIR}" KNJIGA_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(test_${area} DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 600)
endfunction()
