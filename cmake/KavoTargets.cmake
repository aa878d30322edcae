# Helpers that give every library and test the same flags, the same shared precompiled header and the
# same include roots, so a new folder costs one short CMakeLists.txt.

set(KAVO_APP_SOURCE_DIR ${PROJECT_SOURCE_DIR}/app)

add_library(kavo_warnings INTERFACE)
target_compile_options(kavo_warnings INTERFACE -Wall -Wextra -Wno-unused-parameter)

# Everything that uses Qt links this one interface target, so all Qt code shares one set of
# definitions and can reuse one precompiled header.
add_library(kavo_qt INTERFACE)
target_link_libraries(kavo_qt INTERFACE
  Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network Qt6::Concurrent
  QCoro6::Core QCoro6::Network nlohmann_json::nlohmann_json kavo_warnings)
target_include_directories(kavo_qt INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/app)
target_compile_definitions(kavo_qt INTERFACE QT_USE_QSTRINGBUILDER)

add_library(kavo_pch OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch_anchor.cpp)
target_link_libraries(kavo_pch PUBLIC kavo_qt)
target_precompile_headers(kavo_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/kavo_pch.h)

# Plain standard C++ code (game rules and computer opponents) includes nothing of Qt.
add_library(kavo_std INTERFACE)
target_include_directories(kavo_std INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/app)
target_link_libraries(kavo_std INTERFACE kavo_warnings)

# kavo_library(<name> [STD] SOURCES ... [DEPS ...]): static library kavo_<name>.
# STD marks a library of plain standard C++ (no Qt, no precompiled header).
function(kavo_library name)
  cmake_parse_arguments(ARG "STD" "" "SOURCES;DEPS" ${ARGN})
  add_library(kavo_${name} STATIC ${ARG_SOURCES})
  if(ARG_STD)
    target_link_libraries(kavo_${name} PUBLIC kavo_std ${ARG_DEPS})
  else()
    target_link_libraries(kavo_${name} PUBLIC kavo_qt ${ARG_DEPS})
    target_precompile_headers(kavo_${name} REUSE_FROM kavo_pch)
  endif()
  # Libraries under app/ all go into app.so.
  cmake_path(IS_PREFIX KAVO_APP_SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR} in_app)
  if(in_app)
    set_property(GLOBAL APPEND PROPERTY KAVO_APP_LIBRARIES kavo_${name})
  endif()
endfunction()

# kavo_test(<name> SOURCES ... DEPS ...): one test executable per area, registered with CTest.
function(kavo_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(test_${name} ${ARG_SOURCES})
  target_link_libraries(test_${name} PRIVATE kavo_test_support ${ARG_DEPS})
  target_precompile_headers(test_${name} REUSE_FROM kavo_pch)
  set_target_properties(test_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(test_${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()

# kavo_tool(<name> SOURCES ... DEPS ...): a small command-line program beside Kavos.
function(kavo_tool name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
endfunction()

# kavo_bench(<name> SOURCES ... DEPS ...): a Google Benchmark program bench_<name>, run by `make bench`.
function(kavo_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(bench_${name} ${ARG_SOURCES})
  target_link_libraries(bench_${name} PRIVATE benchmark::benchmark ${ARG_DEPS})
  set_target_properties(bench_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
