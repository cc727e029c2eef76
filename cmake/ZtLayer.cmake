# Shared build rules: one static library per layer folder, one test executable per layer.

set(ZT_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter)
if(ZT_WERROR)
  list(APPEND ZT_WARNINGS -Werror)
endif()

# The engine core's concern folders under src/engine (and tests/engine), from the lowest layer up;
# a file includes only headers of its own or a lower folder (the engine_layers test checks it, with
# engine/fmx, a library of its own, above them all). They build as one library.
set(ZT_ENGINE_CORE_FOLDERS parser values machine compiler codestream objects libraries external events
    debugger scripter)

# Compiles sources in batches: each generated file includes up to ZT_UNITY_BATCH_SIZE sources by
# their path under the source tree. Most of a file's compile time goes to instantiating the inline
# code of the headers it shares with its neighbours; a batch pays for that once. The batch files
# name their sources relative to the tree, never by absolute path, so that clones and worktrees
# produce identical batches and share them through the compiler cache. A source whose
# SKIP_UNITY_BUILD_INCLUSION property is set is compiled alone, as CMake's own batching does.
function(zt_batch_sources out_var target)
  set(sources ${ARGN})
  if(NOT ZT_UNITY_BUILD)
    set(${out_var} ${sources} PARENT_SCOPE)
    return()
  endif()
  list(SORT sources)
  set(batch_dir "${CMAKE_CURRENT_BINARY_DIR}/batches/${target}")
  set(batches)
  set(alone)
  set(content "")
  set(count 0)
  set(index 0)
  foreach(source IN LISTS sources)
    get_source_file_property(skip "${source}" SKIP_UNITY_BUILD_INCLUSION)
    if(skip)
      list(APPEND alone "${source}")
      continue()
    endif()
    file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}" "${source}")
    string(APPEND content "#include \"${relative}\"\n")
    math(EXPR count "${count} + 1")
    if(count EQUAL ZT_UNITY_BATCH_SIZE)
      file(CONFIGURE OUTPUT "${batch_dir}/batch_${index}.cpp" CONTENT "${content}" @ONLY)
      list(APPEND batches "${batch_dir}/batch_${index}.cpp")
      math(EXPR index "${index} + 1")
      set(content "")
      set(count 0)
    endif()
  endforeach()
  if(count GREATER 0)
    file(CONFIGURE OUTPUT "${batch_dir}/batch_${index}.cpp" CONTENT "${content}" @ONLY)
    list(APPEND batches "${batch_dir}/batch_${index}.cpp")
  endif()
  set(${out_var} ${batches} ${alone} PARENT_SCOPE)
endfunction()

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
  zt_batch_sources(compiled ${target} ${sources})
  add_library(${target} STATIC ${compiled} ${headers})
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_compile_options(${target} PRIVATE ${ZT_WARNINGS})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  target_precompile_headers(${target} PRIVATE <QString> <vector> <memory> <string> <cstdint>)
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
  zt_batch_sources(compiled ${target} ${sources})
  add_executable(${target} ${compiled})
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}/tests"
                                                "${PROJECT_SOURCE_DIR}")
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
