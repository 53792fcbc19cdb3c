# Project-wide helpers: our own code builds with these warnings; third-party headers are SYSTEM.
# The presets and CI make them errors (CMAKE_COMPILE_WARNING_AS_ERROR); a plain build does not, so a
# newer compiler's new warning never stops a packager or a player building the game.
function(frosty_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                           -Wold-style-cast -Wcast-align -Woverloaded-virtual)
endfunction()

# frosty_test(NAME LABEL sources... LIBS libs...) adds one GoogleTest program whose cases CTest lists one by one.
function(frosty_test name label)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  frosty_warnings(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name} NO_PRETTY_VALUES PROPERTIES LABELS ${label} DISCOVERY_TIMEOUT 60
                       WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()
