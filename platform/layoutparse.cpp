// The layout text format: indentation-nested objects ("ClassName Name") holding properties
// ("Name = value") and then child objects. No Windows API here.
#include "platform/layout.h"

#include <cctype>

namespace {

// A cursor over a single line. The methods move p forward and rely on the terminating NUL to stop,
// so none of them needs a length. The struct owns nothing: the layout name and the line's buffer
// must outlive it, and the line must not change while p points into it.
struct LineParser {
  const std::string& layout;
  int line;
  const char* p;

  [[noreturn]] void Fail(const std::string& what) const {
    throw ELayoutError(layout + "(" + std::to_string(line) + "): " + what);
  }
  void SkipBlanks() { while (*p == ' ') ++p; }
  static bool IdentStart(char c) { return std::isalpha((unsigned char)c) || c == '_'; }
  // Digits and dots are accepted only after the first character, so a dotted name such as
  // Font.Size is read as one identifier. The unsigned char casts matter because passing a negative
  // char to the ctype functions is undefined.
  static bool IdentChar(char c) { return std::isalnum((unsigned char)c) || c == '_' || c == '.'; }

  std::string Ident() {
    if (!IdentStart(*p)) Fail("a name is expected");
    const char* s = p;
    while (IdentChar(*p)) ++p;
    return std::string(s, p);
  }

  // The first character picks the kind: a quote starts a string, '$' or a digit (after an optional
  // '-') a number, and anything else must be an identifier. p is left just behind the atom and
  // Value judges what follows, so 12ab stops at the 'a' and fails there.
  TPropValue::Atom Atom() {
    TPropValue::Atom a{TPropValue::Atom::Int};
    if (*p == '"') {
      a.kind = TPropValue::Atom::Str;
      ++p;
      for (;;) {
        char c = *p++;
        if (c == '\0') Fail("the string has no closing quote");
        if (c == '"') break;
        if (c != '\\') { a.s.push_back(c); continue; }
        char e = *p++;
        switch (e) {
          case '"': a.s.push_back('"'); break;
          case '\\': a.s.push_back('\\'); break;
          case 'r': a.s.push_back('\r'); break;
          case 'n': a.s.push_back('\n'); break;
          case 't': a.s.push_back('\t'); break;
          case 'x': {
            // Exactly two digits are read, so text can follow directly: \x41B gives 4 * 16 + 1 =
            // 65, which is 'A', and then a plain 'B'.
            int v = 0;
            for (int i = 0; i < 2; ++i) {
              char h = *p++;
              if (!std::isxdigit((unsigned char)h)) Fail("\\x needs two hexadecimal digits");
              v = v * 16 + (std::isdigit((unsigned char)h) ? h - '0' : (std::tolower(h) - 'a' + 10));
            }
            a.s.push_back(static_cast<char>(v));
            break;
          }
          default: Fail("unknown escape in string");
        }
      }
      return a;
    }
    bool neg = false;
    if (*p == '-') { neg = true; ++p; }
    if (*p == '$' || std::isdigit((unsigned char)*p)) {
      int base = 10;
      if (*p == '$') { base = 16; ++p; }
      const char* s = p;
      unsigned long long v = 0;
      while (std::isxdigit((unsigned char)*p) && (base == 16 || std::isdigit((unsigned char)*p))) {
        int d = std::isdigit((unsigned char)*p) ? *p - '0' : std::tolower(*p) - 'a' + 10;
        v = v * base + d;
        // Checking at each digit keeps v small enough that v * base + d cannot overflow 64 bits.
        // The limit applies before the sign: -$10 passes as 16 and becomes -16.
        if (v > 0xFFFFFFFFull) Fail("the number is too large");
        ++p;
      }
      if (p == s) Fail("a number is expected");
      a.i = neg ? -static_cast<long long>(v) : static_cast<long long>(v);
      return a;
    }
    if (neg) Fail("a number is expected after '-'");
    a.kind = TPropValue::Atom::Ident;
    a.s = Ident();
    return a;
  }

  TPropValue Value() {
    TPropValue v;
    SkipBlanks();
    char close = 0;
    if (*p == '[') { v.isSet = true; close = ']'; ++p; SkipBlanks(); }
    // Only a bracketed value may be empty: [] gives a set with no atoms. A comma demands another
    // atom, so [a,] fails in Ident.
    if (!(close && *p == close)) {
      for (;;) {
        SkipBlanks();
        v.atoms.push_back(Atom());
        SkipBlanks();
        if (*p != ',') break;
        ++p;
      }
    }
    if (close) {
      if (*p != close) Fail("']' is expected");
      ++p;
    } else if (v.atoms.empty()) {
      Fail("a value is expected");
    }
    SkipBlanks();
    if (*p != '\0') Fail("unexpected text after the value");
    return v;
  }
};

} // namespace

TLayoutNode ParseLayout(const std::string& text, const std::string& layoutName) {
  TLayoutNode root;
  bool haveRoot = false;
  // The chain of open objects with their indentation.
  std::vector<std::pair<TLayoutNode*, int>> open;
  size_t pos = 0;
  int lineNo = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    LineParser lp{layoutName, lineNo, line.c_str()};
    size_t indent = line.find_first_not_of(' ');
    if (indent == std::string::npos || line[indent] == '#') continue;
    if (line[indent] == '\t') lp.Fail("tabs are not allowed for indentation");
    if (indent % 2) lp.Fail("indentation must be a multiple of two spaces");
    lp.p = line.c_str() + indent;
    std::string first = lp.Ident();
    lp.SkipBlanks();
    int depth = static_cast<int>(indent / 2);

    if (*lp.p == '=') {  // a property of the object one level up
      ++lp.p;
      while (!open.empty() && open.back().second >= depth) open.pop_back();
      // Deeper objects are closed by now, and the one left must be exactly one level up: a
      // property behind four spaces has depth 2 and needs an open object at depth 1.
      if (open.empty() || open.back().second != depth - 1) lp.Fail("a property outside an object");
      TLayoutNode* owner = open.back().first;
      if (!owner->Children.empty()) lp.Fail("properties must come before the child objects");
      owner->Properties.push_back({first, lp.Value(), lineNo});
      continue;
    }
    // An object: "ClassName Name".
    std::string name = lp.Ident();
    lp.SkipBlanks();
    if (*lp.p != '\0') lp.Fail("unexpected text after the object's name");
    if (depth == 0) {
      if (haveRoot) lp.Fail("only one root object is allowed");
      haveRoot = true;
      root.ClassName = first;
      root.Name = name;
      root.Line = lineNo;
      open = {{&root, 0}};
      continue;
    }
    while (!open.empty() && open.back().second >= depth) open.pop_back();
    if (open.empty() || open.back().second != depth - 1) lp.Fail("an object is indented too far");
    TLayoutNode* parent = open.back().first;
    parent->Children.push_back({first, name, lineNo, {}, {}});
    // This pointer stays valid although push_back can move a vector's elements: siblings that
    // could move were popped from the chain before the child was added, and an open parent's own
    // vector cannot grow until that parent is popped.
    open.push_back({&parent->Children.back(), depth});
  }
  if (!haveRoot) throw ELayoutError(layoutName + ": the layout holds no object");
  return root;
}
