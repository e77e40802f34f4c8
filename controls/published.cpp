/*
 * Turns layout values into a control's pointer and help settings. SetProperty matches the property
 * name, converts the value, and tells by its result whether the name was one of its own, so a
 * caller can hand it whatever it does not handle itself. A cursor goes to two places: its number
 * stays in the struct, while the system pointer found in a fixed table goes to the control.
 */
#include "controls/published.h"

#include <climits>

namespace {

struct CursorName {
  const char* name;
  int value;
  // Null for crNone, so SetProperty tests whether an entry was found, not whether its pointer is
  // set.
  LPCSTR pointer;
};

// The framework's cursor identifiers with the system pointers they stand for.
const CursorName kCursors[] = {
    {"crDefault", 0, IDC_ARROW},       {"crNone", -1, nullptr},
    {"crArrow", -2, IDC_ARROW},        {"crCross", -3, IDC_CROSS},
    {"crIBeam", -4, IDC_IBEAM},        {"crSizeNESW", -6, IDC_SIZENESW},
    {"crSizeNS", -7, IDC_SIZENS},      {"crSizeNWSE", -8, IDC_SIZENWSE},
    {"crSizeWE", -9, IDC_SIZEWE},      {"crUpArrow", -10, IDC_UPARROW},
    {"crHourGlass", -11, IDC_WAIT},    {"crDrag", -12, IDC_ARROW},
    {"crNoDrop", -13, IDC_NO},         {"crHSplit", -14, IDC_SIZEWE},
    {"crVSplit", -15, IDC_SIZENS},     {"crMultiDrag", -16, IDC_ARROW},
    {"crSQLWait", -17, IDC_WAIT},      {"crNo", -18, IDC_NO},
    {"crAppStart", -19, IDC_APPSTARTING}, {"crHelp", -20, IDC_HELP},
    {"crHandPoint", -21, IDC_HAND},    {"crSizeAll", -22, IDC_SIZEALL},
};

// The range is tested before narrowing: 2147483648 raises an error instead of turning into a
// negative number.
int IntProp(const TPropValue& v) {
  long long n = v.AsInt();
  if (n < INT_MIN || n > INT_MAX) throw EPropertyError("value out of range");
  return static_cast<int>(n);
}

} // namespace

bool TPublishedHelp::SetProperty(TControl& control, const std::string& name,
                                 const TPropValue& v) {
  if (name == "Cursor") {
    const CursorName* found = nullptr;
    if (v.atoms.size() == 1 && v.atoms[0].kind == TPropValue::Atom::Ident) {
      for (const CursorName& c : kCursors)
        if (v.AsIdent() == c.name) found = &c;
      if (!found) throw EPropertyError("unknown cursor " + v.AsIdent());
      Cursor = found->value;
    } else {
      Cursor = IntProp(v);  // a cursor of the application's own, by number
      // The number -21 finds crHandPoint and so IDC_HAND; 5 matches no entry but still stays in
      // Cursor.
      for (const CursorName& c : kCursors)
        if (c.value == Cursor) found = &c;
    }
    // The pointer follows a known cursor (crNone: none); an unknown number keeps the default.
    control.Cursor = found ? found->pointer : IDC_ARROW;
  } else if (name == "HelpType") {
    HelpType = static_cast<THelpType>(IdentToOrdinal(v, {"htKeyword", "htContext"}));
  } else if (name == "HelpKeyword") {
    HelpKeyword = v.AsString();
  } else if (name == "HelpContext") {
    HelpContext = IntProp(v);
  } else {
    return false;
  }
  return true;
}
