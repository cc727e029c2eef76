# The order in which a program names its shared libraries is the order in which the dynamic loader
# searches them for every symbol a loaded library refers to. Named the usual way, Qt Core comes
# first, and its large symbol table is searched before the library that holds the symbol nearly
# every time: the C++ runtime binds some 1,700 references to its own symbols at each start, ICU's
# i18n part 700 to ICU's common part, Qt Core and GLib hundreds to the C library. Naming those
# ahead of Qt Core saves about a twentieth of the instructions of an empty script's run. They are
# libraries Qt Core loads in any case (ICU's name is read from Qt Core, so that it is the version
# Qt uses), in the order they had among themselves (the maths library, which shares a few names
# with the C library, still before it), so every reference binds to the definition it did before.
# Only on Linux with GCC or Clang, where those are the names of the libraries the programs load.
function(zt_order_loaded_libraries target)
  if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux" OR NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    return()
  endif()
  get_target_property(qt_core Qt6::Core IMPORTED_LOCATION_RELEASE)
  if(NOT qt_core)
    get_target_property(qt_core Qt6::Core IMPORTED_LOCATION_NONE)
  endif()
  set(first_libraries -l:libstdc++.so.6 -l:libm.so.6 -l:libc.so.6)
  if(qt_core AND EXISTS "${qt_core}")
    file(STRINGS "${qt_core}" icu_common REGEX "^libicuuc\\.so\\.[0-9]+$" LIMIT_COUNT 1)
    if(icu_common)
      list(APPEND first_libraries "-l:${icu_common}")
    endif()
  endif()
  target_link_options(${target} PRIVATE "LINKER:--push-state,--no-as-needed" ${first_libraries}
                      "LINKER:--pop-state")
endfunction()
