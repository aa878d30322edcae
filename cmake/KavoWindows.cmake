# Kavos for Windows (`make windows`): cross-compiled with MinGW-w64 against the libraries that
# scripts/build-windows-deps builds into build-windows/prefix. Kavos.exe links the real interface engine and
# loads the application program, a DLL under the engine's file name data/app.so; what the prefix lacks
# takes its unavailable road (cmake/KavoOptional.cmake). Without the application program Kavos.exe reports it
# missing (the engine-unavailable road).
option(KAVO_WINDOWS_APP "Build the application program for Windows too" ON)

find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Network Concurrent)
find_package(QCoro6 REQUIRED COMPONENTS Core Network)
find_package(OpenSSL 3 REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED)
# pkg-config reads the prefix's packages only, never the host's.
set(ENV{PKG_CONFIG_LIBDIR} ${KAVO_WINDOWS_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
include(${PROJECT_SOURCE_DIR}/cmake/KavoOptional.cmake)

include(${PROJECT_SOURCE_DIR}/cmake/KavoTargets.cmake)
include(${PROJECT_SOURCE_DIR}/cmake/KavoSubdirs.cmake)

if(KAVO_WINDOWS_APP)
  add_subdirectory(app)
else()
  # A program built by an earlier configure must not be packaged beside this Kavos.exe.
  file(REMOVE ${KAVO_DATA_DIR}/app.so)
  # The error hierarchy the engine throws; the rest of base is built only with the app.
  add_subdirectory(app/base ${CMAKE_BINARY_DIR}/app/base EXCLUDE_FROM_ALL)
endif()
add_subdirectory(engine)
add_subdirectory(runner)

# The tests under Wine (`ctest -L windows` in this build folder); `make test` never sees them.
enable_testing()
# The cross-built OpenSSL, SQLite and nlohmann-json and the key file's DPAPI sealing from a Windows program, their
# DLLs found where they were built.
add_executable(kavos_windows_libraries_check ${PROJECT_SOURCE_DIR}/tests/windows/libraries_check.cpp
  ${PROJECT_SOURCE_DIR}/app/platform/key_sealing_windows.cpp)
target_include_directories(kavos_windows_libraries_check PRIVATE ${PROJECT_SOURCE_DIR}/app)
target_link_libraries(kavos_windows_libraries_check PRIVATE OpenSSL::Crypto SQLite::SQLite3 nlohmann_json::nlohmann_json crypt32)
file(GLOB mingw_runtime_dirs /usr/lib/gcc/x86_64-w64-mingw32/*-posix)
set(dll_dirs --dll-dir ${KAVO_WINDOWS_PREFIX}/bin)
foreach(dir IN LISTS mingw_runtime_dirs ITEMS /usr/x86_64-w64-mingw32/lib)
  list(APPEND dll_dirs --dll-dir ${dir})
endforeach()
# A check program of tests/windows/ run under Wine by wine_run as the test windows.<test>:
#   kavo_wine_check(<test> <target> <source> LIBRARIES <libraries>... [ARGS <arguments>...])
function(kavo_wine_check test target source)
  cmake_parse_arguments(check "" "" "LIBRARIES;ARGS" ${ARGN})
  add_executable(${target} ${PROJECT_SOURCE_DIR}/tests/windows/${source})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/app ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${check_LIBRARIES})
  add_test(NAME windows.${test}
    COMMAND ${PROJECT_SOURCE_DIR}/tests/windows/wine_run ${dll_dirs} $<TARGET_FILE:${target}> ${check_ARGS})
  set_tests_properties(windows.${test} PROPERTIES LABELS windows TIMEOUT 600)
endfunction()
add_test(NAME windows.libraries
  COMMAND ${PROJECT_SOURCE_DIR}/tests/windows/wine_run ${dll_dirs} $<TARGET_FILE:kavos_windows_libraries_check>)
set_tests_properties(windows.libraries PROPERTIES LABELS windows TIMEOUT 600)
add_test(NAME windows.desktop_shell_host
  COMMAND ${PROJECT_SOURCE_DIR}/tests/windows/wine_run $<TARGET_FILE:kavos_win32_shell_check>)
set_tests_properties(windows.desktop_shell_host PROPERTIES LABELS windows TIMEOUT 600)
# What an outside updater sends before it replaces the program: the smoke test quits Kavos with it.
add_executable(send_quit_for_update ${PROJECT_SOURCE_DIR}/tests/windows/send_quit_for_update.cpp)
target_link_options(send_quit_for_update PRIVATE -static)
add_test(NAME windows.wine_smoke
  COMMAND ${PROJECT_SOURCE_DIR}/tests/windows/wine_smoke ${CMAKE_BINARY_DIR}/package/Kavos
    $<TARGET_FILE:send_quit_for_update>)
set_tests_properties(windows.wine_smoke PROPERTIES LABELS windows TIMEOUT 600)
# A program built against the development server on loopback (make windows WINDOWS_API_BASE=...) signs in
# by pairing with it; the server is a Linux build's.
set(KAVO_LINUX_DEVSERVER ${PROJECT_SOURCE_DIR}/build/bin/kavos_devserver CACHE FILEPATH
  "kavos_devserver of a Linux build, for the Windows program's pairing test")
if(KAVO_WINDOWS_APP AND KAVO_API_BASE MATCHES "^http://127\\.0\\.0\\.1:([0-9]+)$")
  add_test(NAME windows.wine_pairing
    COMMAND ${PROJECT_SOURCE_DIR}/tests/windows/wine_pairing ${CMAKE_BINARY_DIR}/package/Kavos
      $<TARGET_FILE:send_quit_for_update> ${KAVO_LINUX_DEVSERVER} ${CMAKE_MATCH_1})
  # The tests whose server listens on the build's origin take turns.
  set_tests_properties(windows.wine_pairing PROPERTIES LABELS windows TIMEOUT 600 RESOURCE_LOCK kavo_windows_origin)
  # Two Kavos.exe sign in, play connect four from the games hall and exchange texts and a picture.
  add_test(NAME windows.kavos_road
    COMMAND ${PROJECT_SOURCE_DIR}/tests/windows/wine_road ${CMAKE_BINARY_DIR}/package/Kavos ${KAVO_LINUX_DEVSERVER}
      ${CMAKE_MATCH_1})
  set_tests_properties(windows.kavos_road PROPERTIES LABELS "windows;wine_road" TIMEOUT 900 RESOURCE_LOCK kavo_windows_origin)
endif()
# Two players of one online room, each a Windows program opening the room's event socket through the
# build's adapter (libwebsockets here), against the Linux build's development server.
set(KAVO_ONLINE_ROOM_PORT 8791 CACHE STRING "The loopback port of the development server the online room test starts")
if(KAVO_WINDOWS_APP AND (KAVO_WITH_LIBWEBSOCKETS OR KAVO_WITH_WEBSOCKETS))
  add_executable(online_room_check ${PROJECT_SOURCE_DIR}/tests/windows/online_room_check.cpp)
  target_include_directories(online_room_check PRIVATE ${PROJECT_SOURCE_DIR}/app)
  target_link_libraries(online_room_check PRIVATE kavo_social kavo_base Qt6::Network)
  add_test(NAME windows.online_room
    COMMAND ${PROJECT_SOURCE_DIR}/tests/windows/wine_online_room ${dll_dirs} $<TARGET_FILE:online_room_check>
      ${KAVO_LINUX_DEVSERVER} ${KAVO_ONLINE_ROOM_PORT})
  set_tests_properties(windows.online_room PROPERTIES LABELS windows TIMEOUT 600)
endif()
# The document reader's page view showing a PDF's page through the build's first PDF adapter (Poppler here),
# in a window; the picture is windows-pdf-pages.png in this build folder.
if(KAVO_WINDOWS_APP AND (KAVO_WITH_POPPLER OR KAVO_WITH_QT_PDF))
  kavo_wine_check(pdf_pages pdf_pages_check pdf_pages_check.cpp
    LIBRARIES kavo_media_reader kavo_base Qt6::Widgets ARGS ${CMAKE_BINARY_DIR}/windows-pdf-pages.png)
endif()
# The program's recorder and FFmpeg player on a generated tone: recorded, decoded back and played into a
# stand-in for the loudspeaker that measures what reached it.
if(KAVO_WINDOWS_APP AND KAVO_WITH_FFMPEG)
  kavo_wine_check(voice_recording voice_recording_check voice_recording_check.cpp LIBRARIES kavo_audio kavo_base)
endif()
# Voice transcripts as the recognition worker makes them (PocketSphinx) of three recordings of
# pocketsphinx-testdata under Wine, word for word what the Linux build's check hears, both with the prefix's
# US English model.
set(KAVO_LINUX_VOICE_TRANSCRIPT ${PROJECT_SOURCE_DIR}/build/bin/voice_transcript_check CACHE FILEPATH
  "voice_transcript_check of a Linux build, for the Windows program's transcript test")
if(KAVO_WINDOWS_APP AND KAVO_WITH_POCKETSPHINX AND KAVO_WITH_FFMPEG)
  add_executable(voice_transcript_check ${PROJECT_SOURCE_DIR}/tests/windows/voice_transcript_check.cpp)
  target_include_directories(voice_transcript_check PRIVATE ${PROJECT_SOURCE_DIR}/app)
  target_link_libraries(voice_transcript_check PRIVATE kavo_voice kavo_platform_speech kavo_base)
  add_test(NAME windows.voice_transcript
    COMMAND ${PROJECT_SOURCE_DIR}/tests/windows/wine_voice_transcript ${dll_dirs} $<TARGET_FILE:voice_transcript_check>
      ${KAVO_LINUX_VOICE_TRANSCRIPT} ${KAVO_WINDOWS_PREFIX}/share/pocketsphinx/model/en-us)
  set_tests_properties(windows.voice_transcript PROPERTIES LABELS windows TIMEOUT 600)
endif()
# Two peer connections of the call media adapter over the cross-built WebRTC stack meet over loopback in a
# Windows program (the stack's test audio device and test pattern) until audio arrives at each end.
if(KAVO_WINDOWS_APP AND KAVO_WITH_WEBRTC)
  kavo_wine_check(call_loopback call_loopback_check call_loopback_check.cpp LIBRARIES kavo_webrtc kavo_base)
endif()
# A voice call between Kavos.exe under Wine and Kavos for Linux through the Linux build's development server
# and its coturn on loopback, a tone played into each end's microphone and measured at the other's
# loudspeaker. Kavos for Linux is a build against this program's server origin (make run-dev's, configured
# with the same KAVO_API_BASE).
set(KAVO_LINUX_KAVOS ${PROJECT_SOURCE_DIR}/build-dev/bin/Kavos CACHE FILEPATH
  "Kavos of a Linux build against this program's server origin, for the Windows program's call test")
if(KAVO_WINDOWS_APP AND KAVO_WITH_WEBRTC AND KAVO_API_BASE MATCHES "^http://127\\.0\\.0\\.1:([0-9]+)$")
  add_test(NAME windows.call
    COMMAND ${PROJECT_SOURCE_DIR}/tests/windows/wine_call ${CMAKE_BINARY_DIR}/package/Kavos ${KAVO_LINUX_DEVSERVER}
      ${CMAKE_MATCH_1} ${KAVO_LINUX_KAVOS})
  set_tests_properties(windows.call PROPERTIES LABELS windows TIMEOUT 600 RESOURCE_LOCK kavo_windows_origin)
endif()
