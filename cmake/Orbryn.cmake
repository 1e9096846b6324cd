# orbryn_library(NAME [DEPS ...])
# A subsystem library made of every .cpp file under its folder. A folder with
# no sources yet still gives a (placeholder) static library, so dependants
# link it unchanged once code arrives and cyclic links between subsystems
# stay among static libraries.
function(orbryn_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.c")
  if(NOT srcs)
    set(placeholder "${CMAKE_CURRENT_BINARY_DIR}/${name}_placeholder.cpp")
    # Written only when its text changes, so that configuring again does
    # not make everything that links the library out of date.
    file(CONFIGURE OUTPUT "${placeholder}" CONTENT "// ${name} has no sources yet.\n")
    set(srcs "${placeholder}")
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# orbryn_test(NAME DIR LIBS...)
# One test program per subsystem, made of every .cpp file in the test folder.
function(orbryn_test name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests/support)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} orbryn_testsupport GTest::gtest GTest::gmock)
  # Parameterised tests are named by their suites' name generators alone:
  # the printed parameter values (raw bytes, pointers) stay out of the names,
  # which are then the same in every build and can be selected with -R.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
                       PROPERTIES ENVIRONMENT "ORBRYN_TEST_SOURCE=${PROJECT_SOURCE_DIR}")
endfunction()
