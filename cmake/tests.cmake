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
# with the area's library and, where it is built, the whole program.
function(knjiga_work_area_tests area library)
  if(TARGET knjiga_program)
    knjiga_area_tests(${area} knjiga_program ${library})
  else()
    knjiga_area_tests(${area} ${library})
  endif()
endfunction()

# knjiga_area_e2e(<area> <script> <marker>)
# Registers <area>_e2e_tmux, which runs tests/e2e/<script> on the real
# binary. The binary knows the area only once the program's list of work
# areas (src/program/areas.cpp) creates it, so the test is registered
# only where that list names <marker> (the area's class) and tmux is
# installed; the list is watched, so adding the area there reconfigures.
function(knjiga_area_e2e area script marker)
  find_program(KNJIGA_TMUX tmux)
  set(areas ${CMAKE_SOURCE_DIR}/src/program/areas.cpp)
  set(wired FALSE)
  if(EXISTS ${areas})
    file(READ ${areas} areas_text)
    string(FIND "${areas_text}" "${marker}" at)
    if(NOT at EQUAL -1)
      set(wired TRUE)
    endif()
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${areas})
  if(KNJIGA_TMUX AND TARGET knjiga AND wired)
    add_test(NAME ${area}_e2e_tmux
             COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/${script} $<TARGET_FILE:knjiga>)
    set_tests_properties(${area}_e2e_tmux PROPERTIES TIMEOUT 180)
  endif()
endfunction()
