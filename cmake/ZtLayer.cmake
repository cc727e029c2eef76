# Shared build rules: one static library per layer folder, one test executable per layer.

set(ZT_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter)
if(ZT_WERROR)
  list(APPEND ZT_WARNINGS -Werror)
endif()

# Every file of the folder belongs to the layer; adding a file needs no edit here.
function(zt_add_layer target dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS "${dir}/*.h")
  if(NOT sources)
    # A layer that has no code yet still links, so that later layers can name it.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${target} STATIC ${sources} ${headers})
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_compile_options(${target} PRIVATE ${ZT_WARNINGS})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  target_precompile_headers(${target} PRIVATE <QString> <vector> <memory> <string> <cstdint>)
  # Most of a library file's compile time is spent instantiating the inline code of the headers it
  # shares with its neighbours; compiling eight files as one pays for that once.
  if(ZT_UNITY_LIBRARIES)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
endfunction()

# One GoogleTest executable per test folder; ctest runs it as one test.
function(zt_add_test_folder target dir)
  cmake_parse_arguments(ARG "GUI" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}/tests")
  target_compile_options(${target} PRIVATE ${ZT_WARNINGS})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock)
  if(ARG_GUI)
    target_link_libraries(${target} PRIVATE zt_test_main_gui)
  else()
    target_link_libraries(${target} PRIVATE zt_test_main)
  endif()
  target_precompile_headers(${target} PRIVATE <gtest/gtest.h> <QString>)
  # Tests find their data through __FILE__ (tests/support/SourceTree.h), never through a path on
  # the compile line: that would keep clones from sharing cached objects.
  add_test(NAME ${target} COMMAND ${target} --gtest_brief=1 WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(${target} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
