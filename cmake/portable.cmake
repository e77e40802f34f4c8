# Sources free of any Windows API. They are compiled into Velkmar.exe and, natively with
# AddressSanitizer and UBSan, into the host tests (tests/host). One file a line.
set(VELKMAR_PORTABLE_SOURCES
  platform/text.cpp
)
