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

# knjiga_work_area_tests(<area> <library>)
# The tests of a work area of the program: as knjiga_area_tests, linked
# with the area's library and the whole program.
function(knjiga_work_area_tests area library)
  knjiga_area_tests(${area} knjiga_program ${library})
endfunction()

# End-to-end tests run the real binary in a detached tmux session; they are
# registered only where tmux is installed.
find_program(KNJIGA_TMUX tmux)

# knjiga_area_e2e(<area> <script>)
# Registers <area>_e2e_tmux, which runs tests/e2e/<script> on the real
# binary.
function(knjiga_area_e2e area script)
  if(KNJIGA_TMUX)
    add_test(NAME ${area}_e2e_tmux
             COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/${script} $<TARGET_FILE:knjiga>)
    set_tests_properties(${area}_e2e_tmux PROPERTIES TIMEOUT 180)
  endif()
endfunction()
