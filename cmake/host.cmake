# Native build of the portable units and their tests, with AddressSanitizer and UBSan.
set(SANITIZE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)

add_library(velkmar_portable STATIC ${VELKMAR_PORTABLE_SOURCES})
target_include_directories(velkmar_portable PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_options(velkmar_portable PUBLIC ${SANITIZE} -Wall -Wextra)
target_link_options(velkmar_portable PUBLIC ${SANITIZE})

file(GLOB HOST_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/host/*_test.cpp)
foreach(src IN LISTS HOST_TESTS)
  get_filename_component(name ${src} NAME_WE)
  add_executable(host_${name} ${src})
  target_link_libraries(host_${name} PRIVATE velkmar_portable GTest::gtest_main)
  add_test(NAME host.${name} COMMAND host_${name})
endforeach()
