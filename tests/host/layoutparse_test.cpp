/*
 * Parses small layout texts held in string literals and checks the resulting tree, the errors and
 * the typed value accessors. The first test walks one text that uses every kind of value, from the
 * root down to a nested child. The others feed broken texts, or ask a value for the wrong kind,
 * and expect an exception.
 */
#include "platform/layout.h"
#include <gtest/gtest.h>

TEST(LayoutParse, NestingValuesAndOrder) {
  // Backslashes are doubled for C++, so the parser itself meets \", \r, \n and \x41 and has to
  // decode them.
  const char* text =
      "# a window\n"
      "TFormX FormX\n"
      "  Caption = \"Say \\\"hi\\\"\\r\\n\\x41\"\n"
      "  Font.Height = -11\n"
      "  Color = $4D352B\n"
      "  BorderIcons = [biSystemMenu, biMinimize]\n"
      "  BorderStyle = bsSingle\n"
      "  Empty = []\n"
      "  TsGroupBox box\n"
      "    Lines = \"one\", \"two\"\n"
      "    TsLabel inner\n"
      "      Left = 3\n"
      "  TsLabel second\r\n";
  TLayoutNode root = ParseLayout(text, "TFormX");
  EXPECT_EQ(root.ClassName, "TFormX");
  EXPECT_EQ(root.Name, "FormX");
  // Stops the test here on a wrong count, since the lines below index the properties directly.
  ASSERT_EQ(root.Properties.size(), 6u);
  EXPECT_EQ(root.Properties[0].Value.AsString(), "Say \"hi\"\r\nA");
  EXPECT_EQ(root.Properties[1].Name, "Font.Height");
  EXPECT_EQ(root.Properties[1].Value.AsInt(), -11);
  EXPECT_EQ(root.Properties[2].Value.AsInt(), 0x4D352B);
  EXPECT_EQ(root.Properties[3].Value.AsIdents(), (std::vector<std::string>{"biSystemMenu", "biMinimize"}));
  EXPECT_EQ(root.Properties[4].Value.AsIdent(), "bsSingle");
  EXPECT_TRUE(root.Properties[5].Value.AsIdents().empty());
  ASSERT_EQ(root.Children.size(), 2u);
  EXPECT_EQ(root.Children[0].Properties[0].Value.AsStrings(), (std::vector<std::string>{"one", "two"}));
  ASSERT_EQ(root.Children[0].Children.size(), 1u);
  EXPECT_EQ(root.Children[0].Children[0].Name, "inner");
  EXPECT_EQ(root.Children[0].Children[0].Properties[0].Line, 12);
  // This object's line ends in CR LF; the CR must not become part of the name.
  EXPECT_EQ(root.Children[1].Name, "second");
}

TEST(LayoutParse, MalformedTextNamesLayoutAndLine) {
  // The second argument of ParseLayout, here "L", opens each message, followed by the line number
  // in brackets. A text without an object has no line to name.
  struct Case { const char* text; const char* message; } cases[] = {
      {"T F\n  Caption = \"open\n", "L(2): the string has no closing quote"},
      {"T F\n   Left = 1\n", "L(2): indentation must be a multiple of two spaces"},
      {"T F\n\tLeft = 1\n", "L(2): tabs are not allowed for indentation"},
      {"T F\n  Left = \n", "L(2): a name is expected"},
      {"T F\n  Left = 1 2\n", "L(2): unexpected text after the value"},
      {"T F\n  Set = [a, b\n", "L(2): ']' is expected"},
      {"T F\n  C x\n  Left = 1\n", "L(3): properties must come before the child objects"},
      {"T F\n      C x\n", "L(2): an object is indented too far"},
      {"T F\nT G\n", "L(2): only one root object is allowed"},
      {"T F\n  Left = 99999999999\n", "L(2): the number is too large"},
      {"T F\n  S = \"\\q\"\n", "L(2): unknown escape in string"},
      {"# nothing\n", "L: the layout holds no object"},
  };
  for (const auto& c : cases) {
    try {
      ParseLayout(c.text, "L");
      // Reached only when nothing was thrown; an exception of another type leaves the test and
      // fails it too.
      ADD_FAILURE() << "no error for: " << c.text;
    } catch (const ELayoutError& e) {
      EXPECT_STREQ(e.what(), c.message) << c.text;
    }
  }
}

// An accessor converts nothing: the number 5 is not readable as a string, nor is a list of one
// identifier readable as a single identifier.
TEST(LayoutParse, ValueAccessorsRefuseOtherKinds) {
  TLayoutNode root = ParseLayout("T F\n  A = \"s\"\n  B = 5\n  C = x\n  D = [x]\n", "L");
  EXPECT_THROW(root.Properties[0].Value.AsInt(), EPropertyError);
  EXPECT_THROW(root.Properties[1].Value.AsString(), EPropertyError);
  EXPECT_THROW(root.Properties[2].Value.AsBool(), EPropertyError);
  EXPECT_THROW(root.Properties[2].Value.AsIdents(), EPropertyError);
  EXPECT_THROW(root.Properties[3].Value.AsIdent(), EPropertyError);
}
