# Shared build rules: one static library per layer folder, one test executable per layer.

set(ZT_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter)
if(ZT_WERROR)
  list(APPEND ZT_WARNINGS -Werror)
endif()

# The engine core's concern folders under src/engine (and tests/engine), from the lowest layer up;
# a header includes only headers of its own or a lower folder. Their sources still call upward into
# the unit and the host component (see README), so the folders build as one library.
set(ZT_ENGINE_CORE_FOLDERS values parser machine compiler codestream external libraries objects events
    debugger scripter)

# Every file of the folder belongs to the layer; adding a file needs no edit here. A layer made of
# several folders (the engine core: one folder per concern) names them all as a list.
function(zt_add_layer target dirs)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  set(sources)
  set(headers)
  foreach(dir IN LISTS dirs)
    file(GLOB_RECURSE dir_sources CONFIGURE_DEPENDS "${dir}/*.cpp")
    file(GLOB_RECURSE dir_headers CONFIGURE_DEPENDS "${dir}/*.h")
    list(APPEND sources ${dir_sources})
    list(APPEND headers ${dir_headers})
  endforeach()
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

# One GoogleTest executable per test folder (or list of folders, mirroring a layer made of
# several); ctest runs it as one test.
function(zt_add_test_folder target dirs)
  cmake_parse_arguments(ARG "GUI" "" "DEPS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS dirs)
    file(GLOB_RECURSE dir_sources CONFIGURE_DEPENDS "${dir}/*.cpp")
    list(APPEND sources ${dir_sources})
  endforeach()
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
