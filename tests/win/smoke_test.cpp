/*
 * Checks that this session can create a top-level window at all.
 */
#include <windows.h>
#include <gtest/gtest.h>
TEST(Smoke, WindowCanBeCreated) {
  HWND h = CreateWindowExA(0, "STATIC", "x", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(h, nullptr);
  DestroyWindow(h);
}
