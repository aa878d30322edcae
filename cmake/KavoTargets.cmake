# Helpers that give every library and test the same flags, the same shared precompiled header and
# include roots of their own, so a new folder costs one short CMakeLists.txt.
#
# Include roots. Every file includes by folder: "base/clock.h", "games/chess/chess_position.h",
# "engine/method_channel.h", "runner/common/desktop_channel.h", "tests/support/fake_server.h". No target
# gets app/ or the source tree itself on its include path. Instead each library publishes a small staged
# root in the build tree (build/include_roots/<target>/) that holds only its own folder, as a symbolic
# link under the folder's include form (app/games/chess appears as games/chess, engine/ as engine), or
# only the headers it names. That root is the library's PUBLIC include directory, so a target sees
# exactly the folders of what it links: an upward or cross include ("net/..." from store/, anything of
# app/ from engine/) fails to compile with "No such file or directory".
#
# Targets of the boundaries:
#   kavo_errors       the one error hierarchy (base/errors.h), plain C++; the engine and the app both link it
#   kavo_base_std     plain-C++ headers of base (errors, seeded random, JSON forward names); every plain-C++
#                     library under app/ links it by itself, so game libraries need no DEPS for it
#   kavo_engine_interface  what the app may see of the engine (see engine/CMakeLists.txt)
#
# Every header compiles alone: kavo_add_header_check() gives each header a translation unit that includes
# only it, built with the flags of the library it belongs to and without the precompiled headers, unless
# the header's own source opens with it (such a unit wherever sources compile alone and without a
# precompiled header); the check is part of the build whenever the tests are.
# A unity build (KAVO_UNITY) compiles a source after others of its batch, so there the check is one unit per
# owner with all of its headers and the owner's precompiled header, test folders left out: each parses, but
# only a build without unity and precompiled headers (the asan preset) shows that every header compiles alone.
#
# Moc only where it has work: kavo_drop_idle_moc() turns AUTOMOC off for every target whose files declare
# no meta-object (all the games, tools and most tests), and cmake/moc_guard.cmake keeps that true.

set(KAVO_APP_SOURCE_DIR ${PROJECT_SOURCE_DIR}/app)
# The tree's root, kept here: a folder with a project() of its own (the Windows runner) has another
# PROJECT_SOURCE_DIR.
set(KAVO_TREE_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(KAVO_INCLUDE_ROOTS ${PROJECT_BINARY_DIR}/include_roots)

add_library(kavo_warnings INTERFACE)
# Aggregates leave their trailing members to their defaults on purpose ({size, build} for a screen), so gcc's
# missing-initializer warning would flag the idiom rather than a fault.
target_compile_options(kavo_warnings INTERFACE -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
# gcc takes every file a unity batch includes for a header, and so warns about each coroutine frame that holds
# a type of the file's own anonymous namespace; compiled alone (KAVO_UNITY=OFF) the same code is silent.
if(KAVO_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(kavo_warnings INTERFACE -Wno-subobject-linkage)
endif()

# Everything that uses Qt links this one interface target, so all Qt code shares one set of definitions.
add_library(kavo_qt INTERFACE)
target_link_libraries(kavo_qt INTERFACE
  Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network Qt6::Concurrent
  QCoro6::Core QCoro6::Network nlohmann_json::nlohmann_json kavo_warnings)
target_compile_definitions(kavo_qt INTERFACE QT_USE_QSTRINGBUILDER)

# The Qt libraries' precompiled header (cmake/kavo_pch.h: the Qt classes most library files include), made
# once by kavo_pch and taken by every Qt library (kavo_use_pch); it parses in some 15 s once and then saves
# about 3.5 s in each of the 250-odd Qt units. gcc refuses a header made with -fPIC in a program's -fPIE
# units, so the programs take a twin of it made as a program (kavo_program_pch). Kept lean on purpose: the
# whole Qt modules grow past 400 MB with debug information and cost a light file more to load than it saves.
# A file still names what it includes: the asan preset builds without the header, and the header check
# compiles every header without it.
# The cross build for Windows and the fuzz build (clang) keep it off: it is neither measured nor tried there.
set(kavo_pch_default ON)
if(CMAKE_CROSSCOMPILING OR KAVO_FUZZ)
  set(kavo_pch_default OFF)
endif()
option(KAVO_PCH "Compile the Qt libraries and programs with one shared precompiled header" ${kavo_pch_default})
if(KAVO_PCH)
  add_library(kavo_pch OBJECT EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/cmake/pch_anchor.cpp)
  target_link_libraries(kavo_pch PRIVATE kavo_qt)
  target_precompile_headers(kavo_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/kavo_pch.h)
  add_executable(kavo_program_pch EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/cmake/pch_program_anchor.cpp)
  target_link_libraries(kavo_program_pch PRIVATE kavo_qt)
  target_precompile_headers(kavo_program_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/kavo_pch.h)
endif()

# The test programs' own precompiled header (tests/support/test_pch.h: gtest, QtTest and the common Qt
# widgets), made once by kavo_test_pch and taken by every kavo_test(); it parses in some 20 s once and
# then saves about 5 s in each of the 170 test units. gcc takes a precompiled header only where the
# definitions it was made with are the same, so the test programs drop Qt's per-folder QT_TESTCASE_BUILDDIR
# and QT_TESTCASE_SOURCEDIR (used by QFINDTESTDATA only; the tests name their files by definitions of their
# own). Without it (the asan preset) each test file must compile with its own includes.
option(KAVO_TEST_PCH "Compile the test programs with one shared precompiled header" ON)

# ccache caches a compile that takes a precompiled header only with this sloppiness; it keeps its checks of
# headers edited during a compile.
set(KAVO_PCH_LAUNCHER "")
if(CCACHE_PROGRAM AND (KAVO_PCH OR KAVO_TEST_PCH))
  set(KAVO_PCH_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros ${CCACHE_PROGRAM})
endif()
if(TARGET kavo_pch AND KAVO_PCH_LAUNCHER)
  set_target_properties(kavo_pch kavo_program_pch PROPERTIES CXX_COMPILER_LAUNCHER "${KAVO_PCH_LAUNCHER}")
endif()

# <target> compiles with the precompiled header made by <owner>.
function(kavo_reuse_pch target owner)
  target_precompile_headers(${target} REUSE_FROM ${owner})
  if(KAVO_PCH_LAUNCHER)
    set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER "${KAVO_PCH_LAUNCHER}")
  endif()
endfunction()

# A Qt library or program takes the shared precompiled header (the programs' twin for an executable).
function(kavo_use_pch target)
  if(NOT KAVO_PCH)
    return()
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    kavo_reuse_pch(${target} kavo_program_pch)
  else()
    kavo_reuse_pch(${target} kavo_pch)
  endif()
endfunction()

# kavo_optimised_sources(<file>...): pixel loops that nearly every widget test runs through (the blur of
# each surface's shadow) compile optimised in a Debug build as well: unoptimised they took most of the time
# of the tests that paint many surfaces. They compile alone and without the precompiled header, which is
# made unoptimised (clang refuses a header made with other optimisation).
function(kavo_optimised_sources)
  if(CMAKE_BUILD_TYPE STREQUAL "Debug")
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS -O2 SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
  endif()
endfunction()

# Plain standard C++ code (game rules and computer opponents) includes nothing of Qt.
add_library(kavo_std INTERFACE)
target_link_libraries(kavo_std INTERFACE kavo_warnings)

# The include form of a source folder: app/<x> is included as <x>, any other folder by its path in the tree.
function(kavo_include_form folder out)
  cmake_path(IS_PREFIX KAVO_APP_SOURCE_DIR ${folder} in_app)
  if(in_app)
    cmake_path(RELATIVE_PATH folder BASE_DIRECTORY ${KAVO_APP_SOURCE_DIR} OUTPUT_VARIABLE form)
  else()
    cmake_path(RELATIVE_PATH folder BASE_DIRECTORY ${KAVO_TREE_SOURCE_DIR} OUTPUT_VARIABLE form)
  endif()
  string(REGEX REPLACE "/$" "" form "${form}")
  set(${out} ${form} PARENT_SCOPE)
endfunction()

# kavo_publish_headers(<target> <folder> [HEADERS ...]): stages <folder> (all of it, or only HEADERS) as
# the include root of <target>. The links are made again at every configure; removing one never
# follows it into the source tree.
function(kavo_publish_headers target folder)
  cmake_parse_arguments(ARG "" "" "HEADERS" ${ARGN})
  kavo_include_form(${folder} form)
  set(root ${KAVO_INCLUDE_ROOTS}/${target})
  set(staged ${root}/${form})
  if(IS_SYMLINK ${staged})
    file(REMOVE ${staged})
  elseif(IS_DIRECTORY ${staged})
    file(GLOB old_links ${staged}/*)
    foreach(link IN LISTS old_links)
      if(IS_SYMLINK ${link})
        file(REMOVE ${link})
      endif()
    endforeach()
    # A root that held single headers before and now holds the whole folder: only its empty folder is left.
    if(NOT ARG_HEADERS)
      file(REMOVE_RECURSE ${staged})
    endif()
  endif()
  if(ARG_HEADERS)
    file(MAKE_DIRECTORY ${staged})
    foreach(header IN LISTS ARG_HEADERS)
      if(NOT EXISTS ${folder}/${header})
        message(FATAL_ERROR "${target} publishes ${header}, which is not in ${folder}")
      endif()
      file(CREATE_LINK ${folder}/${header} ${staged}/${header} SYMBOLIC)
    endforeach()
  else()
    cmake_path(GET staged PARENT_PATH parent)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${folder} ${staged} SYMBOLIC)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE $<BUILD_INTERFACE:${root}>)
  else()
    target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${root}>)
  endif()
endfunction()

# Records that the headers of <folder> are checked with the flags of <owner> (a library) or of the
# targets in LINKS. A header whose .cpp is in SOURCES, or that is named in HEADERS, belongs to that owner;
# the others to the first DEFAULT owner of the folder (a library or test, never a header-only target).
function(kavo_register_headers owner folder)
  cmake_parse_arguments(ARG "DEFAULT" "" "SOURCES;LINKS;HEADERS" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY KAVO_HEADER_OWNERS ${owner})
  set_property(GLOBAL PROPERTY KAVO_HEADER_FOLDER_${owner} ${folder})
  set_property(GLOBAL PROPERTY KAVO_HEADER_LINKS_${owner} ${ARG_LINKS})
  get_property(first GLOBAL PROPERTY KAVO_HEADER_FIRST_OWNER_${folder})
  if(ARG_DEFAULT AND NOT first)
    set_property(GLOBAL PROPERTY KAVO_HEADER_FIRST_OWNER_${folder} ${owner})
  endif()
  set(claimed ${ARG_HEADERS})
  foreach(source IN LISTS ARG_SOURCES)
    cmake_path(GET source STEM stem)
    if(EXISTS ${folder}/${stem}.h)
      list(APPEND claimed ${stem}.h)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${folder} OUTPUT_VARIABLE source_path)
      set_property(GLOBAL PROPERTY KAVO_HEADER_SOURCE_${owner}/${stem}.h ${source_path})
    endif()
  endforeach()
  foreach(header IN LISTS claimed)
    set_property(GLOBAL PROPERTY KAVO_HEADER_CLAIM_${folder}/${header} ${owner})
  endforeach()
endfunction()

# kavo_library(<name> [STD] SOURCES ... [DEPS ...] [HEADERS ...]): static library kavo_<name>, whose
# include root is its folder (or only HEADERS, when given).
# STD marks a library of plain standard C++ (no Qt, no precompiled header).
function(kavo_library name)
  cmake_parse_arguments(ARG "STD" "" "SOURCES;DEPS;HEADERS" ${ARGN})
  add_library(kavo_${name} STATIC ${ARG_SOURCES})
  cmake_path(IS_PREFIX KAVO_APP_SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR} in_app)
  if(ARG_STD)
    target_link_libraries(kavo_${name} PUBLIC kavo_std ${ARG_DEPS})
    if(in_app)
      target_link_libraries(kavo_${name} PUBLIC kavo_base_std)
    endif()
  else()
    target_link_libraries(kavo_${name} PUBLIC kavo_qt ${ARG_DEPS})
    kavo_use_pch(kavo_${name})
  endif()
  kavo_publish_headers(kavo_${name} ${CMAKE_CURRENT_SOURCE_DIR} HEADERS ${ARG_HEADERS})
  kavo_register_headers(kavo_${name} ${CMAKE_CURRENT_SOURCE_DIR} DEFAULT
    SOURCES ${ARG_SOURCES} HEADERS ${ARG_HEADERS} LINKS kavo_${name})
  # Libraries under app/ all go into app.so.
  if(in_app)
    set_property(GLOBAL APPEND PROPERTY KAVO_APP_LIBRARIES kavo_${name})
  endif()
endfunction()

# kavo_interface(<name> [STD] HEADERS ... [DEPS ...]): header-only target kavo_<name> that publishes
# only HEADERS of its folder.
function(kavo_interface name)
  cmake_parse_arguments(ARG "STD" "" "HEADERS;DEPS" ${ARGN})
  add_library(kavo_${name} INTERFACE)
  if(ARG_STD)
    target_link_libraries(kavo_${name} INTERFACE kavo_std ${ARG_DEPS})
  else()
    target_link_libraries(kavo_${name} INTERFACE kavo_qt ${ARG_DEPS})
  endif()
  kavo_publish_headers(kavo_${name} ${CMAKE_CURRENT_SOURCE_DIR} HEADERS ${ARG_HEADERS})
  kavo_register_headers(kavo_${name} ${CMAKE_CURRENT_SOURCE_DIR} HEADERS ${ARG_HEADERS} LINKS kavo_${name})
endfunction()

# kavo_test(<name> SOURCES ... DEPS ... [LABELS ...]): one test executable per area, registered with CTest;
# LABELS mark its tests for `ctest -L` (the plain test command runs every label). HEADERS claims a folder's
# headers without a source of their own for this executable's header check (else the folder's first test has them).
function(kavo_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS;HEADERS" ${ARGN})
  add_executable(test_${name} ${ARG_SOURCES})
  target_link_libraries(test_${name} PRIVATE kavo_test_support ${ARG_DEPS})
  if(TARGET kavo_test_pch)
    kavo_reuse_pch(test_${name} kavo_test_pch)
  endif()
  set_target_properties(test_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(KAVO_TEST_UNITY_BATCH)
    set_target_properties(test_${name} PROPERTIES UNITY_BUILD_BATCH_SIZE ${KAVO_TEST_UNITY_BATCH})
  endif()
  # One CTest test per suite, listed when CTest starts (cmake/kavo_test_suites.cmake).
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/test_${name}_suites_include.cmake)
  file(GENERATE OUTPUT ${include_file} CONTENT
"set(KAVO_SUITES_NAME \"test_${name}\")
set(KAVO_SUITES_PROGRAM \"$<TARGET_FILE:test_${name}>\")
set(KAVO_SUITES_LIST \"${CMAKE_CURRENT_BINARY_DIR}/test_${name}_suites.txt\")
set(KAVO_SUITES_ENVIRONMENT \"QT_QPA_PLATFORM=offscreen\")
set(KAVO_SUITES_TIMEOUT 900)
set(KAVO_SUITES_LABELS \"${ARG_LABELS}\")
set(KAVO_SUITES_WORKDIR \"${CMAKE_CURRENT_BINARY_DIR}\")
include(\"${KAVO_TREE_SOURCE_DIR}/cmake/kavo_test_suites.cmake\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
  kavo_register_headers(test_${name} ${CMAKE_CURRENT_SOURCE_DIR} DEFAULT
    SOURCES ${ARG_SOURCES} HEADERS ${ARG_HEADERS} LINKS kavo_test_support ${ARG_DEPS})
endfunction()

# A program over Qt libraries takes their precompiled header; one over plain C++ ones parses no Qt.
function(kavo_program_pch_by_deps target)
  foreach(dep IN LISTS ARGN)
    if(TARGET ${dep})
      get_target_property(dep_pch ${dep} PRECOMPILE_HEADERS_REUSE_FROM)
      if(dep STREQUAL "kavo_qt" OR dep_pch)
        kavo_use_pch(${target})
        return()
      endif()
    endif()
  endforeach()
endfunction()

# kavo_tool(<name> SOURCES ... DEPS ...): a small command-line program beside Kavos.
function(kavo_tool name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  kavo_program_pch_by_deps(${name} ${ARG_DEPS})
endfunction()

# kavo_bench(<name> SOURCES ... DEPS ...): a Google Benchmark program bench_<name>, run by `make bench`. A test
# build compiles and links every one as well (it never runs them), so a change to what a benchmark calls
# breaks that build instead of the next `make bench`; its sources then make one unity unit.
function(kavo_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(bench_${name} ${ARG_SOURCES})
  target_link_libraries(bench_${name} PRIVATE benchmark::benchmark ${ARG_DEPS})
  set_target_properties(bench_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  kavo_program_pch_by_deps(bench_${name} ${ARG_DEPS})
  if(NOT KAVO_BUILD_BENCH)
    set_target_properties(bench_${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
    # Never run there, so lld's unwind index (see CMakeLists.txt) cannot matter; it links in a quarter of
    # GNU ld's time.
    find_program(KAVO_BENCH_CHECK_LLD ld.lld)
    if(KAVO_BENCH_CHECK_LLD AND NOT CMAKE_CROSSCOMPILING)
      target_link_options(bench_${name} PRIVATE -fuse-ld=lld)
    endif()
  endif()
endfunction()

# Whether the build already compiles <header> alone: its own source, compiled by <owner>, opens with the
# include of it (comment lines aside), and <owner> compiles its sources with exactly the include roots and
# definitions it gives the check (no private ones). The source's first lines are read at configure time,
# which every fresh build (CI) runs. A unity batch or a precompiled header before the source hides a
# missing include of the header there, as in any file of the target: the asan preset builds with neither.
function(kavo_header_compiled_by_source owner links header form out)
  set(${out} FALSE PARENT_SCOPE)
  get_property(source GLOBAL PROPERTY KAVO_HEADER_SOURCE_${owner}/${header})
  if(NOT source)
    return()
  endif()
  file(STRINGS ${source} first LIMIT_COUNT 1 ENCODING UTF-8 REGEX "^[ \t]*[^ \t/]")
  if(NOT first MATCHES "^#include \"${form}/${header}\"[ \t]*$")
    return()
  endif()
  # The check sees what <links> publish; the source's compile must see no more than that (no private
  # links or include roots) and the same definitions.
  foreach(property IN ITEMS LINK_LIBRARIES INCLUDE_DIRECTORIES COMPILE_DEFINITIONS)
    get_target_property(own ${owner} ${property})
    set(shown "")
    if(links STREQUAL owner)
      get_target_property(shown ${owner} INTERFACE_${property})
    elseif(property STREQUAL "LINK_LIBRARIES")
      set(shown ${links})
    endif()
    if(NOT own)
      set(own "")
    endif()
    if(NOT shown)
      set(shown "")
    endif()
    if(property STREQUAL "COMPILE_DEFINITIONS")
      if(NOT "${own}" STREQUAL "${shown}")
        return()
      endif()
    else()
      foreach(item IN LISTS own)
        if(NOT item IN_LIST shown)
          return()
        endif()
      endforeach()
    endif()
  endforeach()
  set(${out} TRUE PARENT_SCOPE)
endfunction()

# Writes <text> to <file> unless it already holds it, so an unchanged check is not compiled again.
function(kavo_write_if_changed file text)
  set(old "")
  if(EXISTS ${file})
    file(READ ${file} old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE ${file} "${text}")
  endif()
endfunction()

# kavo_add_header_check(): the target kavo_header_check, which compiles every registered header alone
# (syntax only: no code is generated, and cmake/syntax_check.sh leaves the stamp Ninja expects). A header
# that the build already compiles alone (kavo_header_compiled_by_source) gets no second unit.
function(kavo_add_header_check)
  set(generated ${PROJECT_BINARY_DIR}/header_check)
  add_custom_target(kavo_header_check ALL)
  get_property(owners GLOBAL PROPERTY KAVO_HEADER_OWNERS)
  foreach(owner IN LISTS owners)
    get_property(folder GLOBAL PROPERTY KAVO_HEADER_FOLDER_${owner})
    get_property(links GLOBAL PROPERTY KAVO_HEADER_LINKS_${owner})
    get_property(first GLOBAL PROPERTY KAVO_HEADER_FIRST_OWNER_${folder})
    # A test folder's headers are fixtures that its test units include in any case; in a unity build, where
    # the check proves no more than that headers parse together, a second parse of them (the slowest part
    # of the check: their inline test code) proves nothing those units do not.
    string(FIND "${folder}/" "${PROJECT_SOURCE_DIR}/tests/" under_tests)
    if(KAVO_UNITY AND under_tests EQUAL 0)
      continue()
    endif()
    kavo_include_form(${folder} form)
    file(GLOB headers RELATIVE ${folder} CONFIGURE_DEPENDS ${folder}/*.h)
    set(units "")
    set(together "")
    foreach(header IN LISTS headers)
      get_property(claim GLOBAL PROPERTY KAVO_HEADER_CLAIM_${folder}/${header})
      if(claim)
        if(NOT claim STREQUAL owner)
          continue()
        endif()
      elseif(NOT first STREQUAL owner)
        continue()
      endif()
      kavo_header_compiled_by_source(${owner} "${links}" ${header} ${form} compiled)
      if(compiled)
        continue()
      endif()
      if(KAVO_UNITY)
        string(APPEND together "#include \"${form}/${header}\"\n")
      else()
        kavo_write_if_changed(${generated}/${owner}/${header}.cpp "#include \"${form}/${header}\"\n")
        list(APPEND units ${generated}/${owner}/${header}.cpp)
      endif()
    endforeach()
    if(together)
      kavo_write_if_changed(${generated}/${owner}/headers.cpp "${together}")
      set(units ${generated}/${owner}/headers.cpp)
    endif()
    if(NOT units)
      continue()
    endif()
    add_library(${owner}_headers OBJECT EXCLUDE_FROM_ALL ${units})
    target_link_libraries(${owner}_headers PRIVATE ${links})
    target_compile_options(${owner}_headers PRIVATE -fsyntax-only)
    set_target_properties(${owner}_headers PROPERTIES
      AUTOMOC OFF AUTORCC OFF UNITY_BUILD OFF
      CXX_COMPILER_LAUNCHER ${PROJECT_SOURCE_DIR}/cmake/syntax_check.sh)
    # In a unity build the unit proves only that the owner's headers parse together, which its own sources
    # prove as well; there it takes the owner's precompiled header, so that it does not parse Qt (or gtest)
    # once more for each owner: that took a sixth of a cold build, and a syntax-only compile is never cached.
    # Without unity the check compiles each header alone and without it.
    set(reuse "")
    if(KAVO_UNITY AND TARGET ${owner})
      get_target_property(reuse ${owner} PRECOMPILE_HEADERS_REUSE_FROM)
    endif()
    if(reuse)
      target_precompile_headers(${owner}_headers REUSE_FROM ${reuse})
      get_target_property(pic ${owner} POSITION_INDEPENDENT_CODE)
      get_target_property(type ${owner} TYPE)
      if(type STREQUAL "EXECUTABLE")
        set_target_properties(${owner}_headers PROPERTIES POSITION_INDEPENDENT_CODE ON)
      elseif(pic)
        set_target_properties(${owner}_headers PROPERTIES POSITION_INDEPENDENT_CODE ${pic})
      endif()
    else()
      set_target_properties(${owner}_headers PROPERTIES DISABLE_PRECOMPILE_HEADERS ON)
    endif()
    add_dependencies(kavo_header_check ${owner}_headers)
  endforeach()
endfunction()

# The targets defined in <dir> and below it.
function(kavo_targets_below dir out)
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(children DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(child IN LISTS children)
    kavo_targets_below(${child} below)
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Called once every target is known. AUTOMOC looks for Q_OBJECT, Q_GADGET and Q_NAMESPACE in a target's
# sources and in the headers of the same stem; a target that has none would still get a moc step and an
# empty unit. Those targets get AUTOMOC off, and kavo_moc_guard, which runs before their compiles, stops
# the build with a clear message (and a fresh configure on the next build) once one of their files
# declares a meta-object, instead of an undefined vtable at link time.
function(kavo_drop_idle_moc)
  set(declares "Q_(OBJECT|GADGET|NAMESPACE)")
  kavo_targets_below(${PROJECT_SOURCE_DIR} targets)
  set(idle_targets "")
  set(idle_files "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(automoc ${target} AUTOMOC)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$" OR NOT automoc)
      continue()
    endif()
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    set(files "")
    set(idle TRUE)
    foreach(source IN LISTS sources)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} NORMALIZE OUTPUT_VARIABLE file)
      cmake_path(IS_PREFIX PROJECT_BINARY_DIR ${file} generated)
      if(source MATCHES "[$]<" OR generated OR NOT EXISTS ${file})
        # Generated, or chosen at generation time: moc may have work there.
        set(idle FALSE)
        break()
      endif()
      cmake_path(REPLACE_EXTENSION file LAST_ONLY .h OUTPUT_VARIABLE header)
      foreach(candidate IN ITEMS ${file} ${header})
        if(candidate MATCHES "[.](h|cpp)$" AND EXISTS ${candidate} AND NOT candidate IN_LIST files)
          file(STRINGS ${candidate} declared LIMIT_COUNT 1 ENCODING UTF-8 REGEX "${declares}")
          if(declared)
            set(idle FALSE)
            break()
          endif()
          list(APPEND files ${candidate})
        endif()
      endforeach()
      if(NOT idle)
        break()
      endif()
    endforeach()
    if(idle)
      set_target_properties(${target} PROPERTIES AUTOMOC OFF)
      list(APPEND idle_targets ${target})
      list(APPEND idle_files ${files})
    endif()
  endforeach()
  if(NOT idle_targets)
    return()
  endif()
  list(REMOVE_DUPLICATES idle_files)
  list(JOIN idle_files "\n" listed)
  set(list_file ${PROJECT_BINARY_DIR}/moc_free_files.txt)
  file(CONFIGURE OUTPUT ${list_file} CONTENT "${listed}\n" @ONLY)
  # The guard touches the list when it fails, which makes the next build configure again.
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list_file})
  set(stamp ${PROJECT_BINARY_DIR}/moc_free_files.checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DLIST=${list_file} -DSTAMP=${stamp} -DDECLARES=${declares} -P ${PROJECT_SOURCE_DIR}/cmake/moc_guard.cmake
    DEPENDS ${idle_files} ${list_file} ${PROJECT_SOURCE_DIR}/cmake/moc_guard.cmake
    COMMENT "Checking that the targets without moc still declare no meta-object" VERBATIM)
  add_custom_target(kavo_moc_guard DEPENDS ${stamp})
  foreach(target IN LISTS idle_targets)
    add_dependencies(${target} kavo_moc_guard)
  endforeach()
endfunction()

cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL kavo_drop_idle_moc)
