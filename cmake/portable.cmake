# Sources free of any Windows API. They are compiled into Velkmar.exe and, natively with
# AddressSanitizer and UBSan, into the host tests (tests/host). One file a line.
set(VELKMAR_PORTABLE_SOURCES
  platform/text.cpp
  platform/propvalue.cpp
  platform/layoutparse.cpp
  client/service.cpp
  platform/httpurl.cpp
  controls/XColorMath.cpp
  platform/linesplit.cpp
  client/engine.cpp
  client/serverlist.cpp
  platform/intparse.cpp
  platform/base64.cpp
)

# The service's host built into the program; settings.ini [Service] Host overrides it.
set(VELKMAR_SERVICE_HOST "www.velkmar.com" CACHE STRING "Built-in host of the service")
set_property(SOURCE ${CMAKE_SOURCE_DIR}/client/service.cpp APPEND PROPERTY
             COMPILE_DEFINITIONS VELKMAR_SERVICE_HOST="${VELKMAR_SERVICE_HOST}")
