# Velkmar.exe, its test programs and the test stand-ins, for 32-bit Windows.
add_compile_options(-Wall -Wextra -Wno-unused-parameter -Wno-cast-function-type)
# Doubles are computed in double precision (SSE2), not in the x87 unit's wider registers, so
# that the colour arithmetic rounds as on every other target. Every processor that runs the
# supported Windows versions has SSE2.
add_compile_options(-msse2 -mfpmath=sse)
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601 WINVER=0x0601
                        _WIN32_IE=0x0800 STRICT)
# Optimised for size: the program's time goes to the system's calls, not to its own code, and
# a smaller image is quicker to load.
set(CMAKE_C_FLAGS_RELEASE "-Os -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-Os -DNDEBUG")
# One self-contained executable: no mingw runtime DLLs beside it.
set(STATIC_RUNTIME -static -static-libgcc -static-libstdc++)

# ole32, oleaut32 and crypt32 are not linked: the program looks their functions up at their first
# call (olelib.h, protect.cpp).
set(VELKMAR_WIN_LIBS comctl32 gdi32 user32 shell32 uuid
                     advapi32 uxtheme ws2_32 version)

file(GLOB_RECURSE VELKMAR_WIN_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/platform/*.cpp ${CMAKE_SOURCE_DIR}/controls/*.cpp
  ${CMAKE_SOURCE_DIR}/client/*.cpp ${CMAKE_SOURCE_DIR}/installer/*.cpp
  ${CMAKE_SOURCE_DIR}/main/ProgramMain.cpp)
list(REMOVE_ITEM VELKMAR_WIN_SOURCES ${VELKMAR_PORTABLE_SOURCES})

# Everything but WinMain, so that the test programs link the very code the program runs.
add_library(velkmar_core STATIC ${VELKMAR_PORTABLE_SOURCES} ${VELKMAR_WIN_SOURCES})
target_include_directories(velkmar_core PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(velkmar_core PUBLIC ${VELKMAR_WIN_LIBS})
target_link_options(velkmar_core PUBLIC ${STATIC_RUNTIME})

# The resources (manifest, icon, version block, layouts, pictures) go into every executable
# that builds windows, since the layouts are read from the running module.
set(VELKMAR_RC ${CMAKE_SOURCE_DIR}/resources/velkmar.rc)
file(GLOB VELKMAR_RC_DEPS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*/* ${CMAKE_SOURCE_DIR}/resources/*.manifest)
set_source_files_properties(${VELKMAR_RC} PROPERTIES OBJECT_DEPENDS "${VELKMAR_RC_DEPS}")

add_executable(Velkmar WIN32 ${CMAKE_SOURCE_DIR}/main/WinMain.cpp ${VELKMAR_RC})
target_link_libraries(Velkmar PRIVATE velkmar_core)
# The shipped executable carries no symbols or debug data, and its sections start on page
# boundaries in the file, so that they can be mapped from it rather than read into memory.
target_link_options(Velkmar PRIVATE -s -Wl,--file-alignment,4096)

# The program folder the demo and the black-box tests start from: the executable and the pages.
set(VELKMAR_PAGES ${CMAKE_SOURCE_DIR}/resources/pages)
add_custom_command(TARGET Velkmar POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/app/OpenVPN
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:Velkmar> ${CMAKE_BINARY_DIR}/app/
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${VELKMAR_PAGES} ${CMAKE_BINARY_DIR}/app/)

# Stand-ins for the outside programs (engine, driver tools): one executable per source.
file(GLOB FIXTURE_PROGRAMS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fixtures/*.cpp)
set(FIXTURE_TARGETS)
foreach(src IN LISTS FIXTURE_PROGRAMS)
  get_filename_component(name ${src} NAME_WE)
  add_executable(fixture_${name} ${src} ${CMAKE_SOURCE_DIR}/tests/fixtures/fixture.rc)
  set_target_properties(fixture_${name} PROPERTIES OUTPUT_NAME ${name}
                        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fixtures)
  target_link_options(fixture_${name} PRIVATE ${STATIC_RUNTIME})
  list(APPEND FIXTURE_TARGETS fixture_${name})
endforeach()

# The program with its reboot recorded instead of made, for the black-box installer tests.
add_executable(fixture_recorded_reboot WIN32
  ${CMAKE_SOURCE_DIR}/tests/fixtures/seam/VelkmarRecordedReboot.cpp ${VELKMAR_RC})
target_link_libraries(fixture_recorded_reboot PRIVATE velkmar_core)
set_target_properties(fixture_recorded_reboot PROPERTIES OUTPUT_NAME VelkmarRecordedReboot
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fixtures)
list(APPEND FIXTURE_TARGETS fixture_recorded_reboot)

# Windows paths of the build and source trees as the test programs see them under Wine.
set(WIN_BINARY_DIR "Z:${CMAKE_BINARY_DIR}")
set(WIN_SOURCE_DIR "Z:${CMAKE_SOURCE_DIR}")
set(VELKMAR_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)

file(GLOB TEST_SUPPORT CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/win/support/*.cpp)
add_library(velkmar_testsupport STATIC ${TEST_SUPPORT})
target_link_libraries(velkmar_testsupport PUBLIC velkmar_core GTest::gtest ole32 oleaut32 crypt32)
target_compile_definitions(velkmar_testsupport PUBLIC
  VELKMAR_TEST_BINARY_DIR="${WIN_BINARY_DIR}" VELKMAR_TEST_SOURCE_DIR="${WIN_SOURCE_DIR}")

file(GLOB WIN_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/win/*_test.cpp)
foreach(src IN LISTS WIN_TESTS)
  get_filename_component(name ${src} NAME_WE)
  add_executable(win_${name} ${src} ${VELKMAR_RC})
  target_link_libraries(win_${name} PRIVATE velkmar_testsupport)
  add_dependencies(win_${name} Velkmar ${FIXTURE_TARGETS})
  add_test(NAME win.${name} COMMAND win_${name})
  set_tests_properties(win.${name} PROPERTIES TIMEOUT 300
    ENVIRONMENT "WINEPREFIX=${VELKMAR_WINEPREFIX};WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree=")
endforeach()

# Host tests of arithmetic whose rounding depends on the target run on Windows as well.
foreach(src IN ITEMS tests/host/xcolormath_test.cpp)
  get_filename_component(name ${src} NAME_WE)
  add_executable(win_${name} ${CMAKE_SOURCE_DIR}/${src})
  target_link_libraries(win_${name} PRIVATE velkmar_core GTest::gtest_main)
  add_test(NAME win.${name} COMMAND win_${name})
  set_tests_properties(win.${name} PROPERTIES TIMEOUT 300
    ENVIRONMENT "WINEPREFIX=${VELKMAR_WINEPREFIX};WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree=")
endforeach()

# The start-up benchmark's yardstick, a bare window, and a timed build of the program that marks
# its start-up phases (built on demand by scripts/bench-startup; nothing of it ships).
add_executable(bench_bare_window WIN32 ${CMAKE_SOURCE_DIR}/bench/bare/window.cpp)
target_link_options(bench_bare_window PRIVATE ${STATIC_RUNTIME})
add_library(velkmar_core_phases STATIC EXCLUDE_FROM_ALL ${VELKMAR_PORTABLE_SOURCES}
            ${VELKMAR_WIN_SOURCES})
target_include_directories(velkmar_core_phases PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_definitions(velkmar_core_phases PUBLIC VELKMAR_PHASES)
target_link_libraries(velkmar_core_phases PUBLIC ${VELKMAR_WIN_LIBS})
target_link_options(velkmar_core_phases PUBLIC ${STATIC_RUNTIME})
add_executable(Velkmar_phases WIN32 EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/main/WinMain.cpp ${VELKMAR_RC})
target_link_libraries(Velkmar_phases PRIVATE velkmar_core_phases)

# The installer's tests of a script that cannot be started run once more with Wine's command
# interpreter switched off for the test program and every process it starts (elsewhere they
# skip themselves).
add_test(NAME win.installer_test_nocmd
         COMMAND win_installer_test --gtest_filter=InstallerWithoutCommandInterpreter.*)
set_tests_properties(win.installer_test_nocmd PROPERTIES TIMEOUT 300
  ENVIRONMENT "WINEPREFIX=${VELKMAR_WINEPREFIX};WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree,cmd.exe=d")

# Benchmarks (run by hand, see the README): bench/*.cpp, one executable each.
file(GLOB BENCHES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
foreach(src IN LISTS BENCHES)
  get_filename_component(name ${src} NAME_WE)
  add_executable(bench_${name} ${src} ${VELKMAR_RC})
  target_link_libraries(bench_${name} PRIVATE velkmar_testsupport)
  add_dependencies(bench_${name} ${FIXTURE_TARGETS})
endforeach()
target_link_libraries(bench_startup PRIVATE psapi)
add_dependencies(bench_startup Velkmar bench_bare_window)

# Test programs that write the machine's autostart value must not run at the same time: the
# named ones, and every one that builds the client's windows or starts the program (each start
# writes or deletes that value).
set(AUTOSTART_TESTS win.mainwindow_test win.program_test win.closing_test win.signin_test
  win.acceptance_test)
foreach(src IN LISTS WIN_TESTS)
  file(READ ${src} text)
  if(text MATCHES "CreateClientWindows|app/Velkmar\\.exe")
    get_filename_component(name ${src} NAME_WE)
    list(APPEND AUTOSTART_TESTS win.${name})
  endif()
endforeach()
list(REMOVE_DUPLICATES AUTOSTART_TESTS)
foreach(t IN LISTS AUTOSTART_TESTS)
  if(TEST ${t})
    set_tests_properties(${t} PROPERTIES RESOURCE_LOCK autostart_registry)
  endif()
endforeach()

# The test programs that change the routing value the installer reads and writes.
foreach(t win.installer_test win.installer_test_nocmd win.installer_parts_test)
  if(TEST ${t})
    set_property(TEST ${t} APPEND PROPERTY RESOURCE_LOCK routing_registry)
  endif()
endforeach()
