/*
 * Checks that the path part keeps its trailing backslash or drive colon, and is empty without
 * either.
 */
#include "platform/text.h"
#include <gtest/gtest.h>

TEST(Text, ExtractFilePathKeepsTheSeparator) {
  EXPECT_EQ(vk::ExtractFilePath("C:\\Apps\\Client\\client.exe"), "C:\\Apps\\Client\\");
  EXPECT_EQ(vk::ExtractFilePath("C:\\client.exe"), "C:\\");
  EXPECT_EQ(vk::ExtractFilePath("C:client.exe"), "C:");
  EXPECT_EQ(vk::ExtractFilePath("client.exe"), "");
}
