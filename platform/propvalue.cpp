// Format and the layout value accessors: no Windows API, so the host tests use them too.
#include "platform/classes.h"

#include <cstdarg>
#include <cstdio>

// The text is measured first and written second. Each vsnprintf pass uses up its argument list, so
// the measuring pass works on a copy. A failed or empty format gives an empty string.
std::string Format(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  va_list copy;
  va_copy(copy, ap);
  int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  std::string out(n > 0 ? n : 0, '\0');
  // With "%d" and 42, n is 2 and three bytes are written; the third is the terminating zero, which
  // falls on the string's own.
  if (n > 0) std::vsnprintf(out.data(), n + 1, fmt, ap);
  va_end(ap);
  return out;
}

// ---- TPropValue ----

long long TPropValue::AsInt() const {
  // A set is refused even when it holds a single integer.
  if (isSet || atoms.size() != 1 || atoms[0].kind != Atom::Int) throw EPropertyError("an integer is expected");
  return atoms[0].i;
}
const std::string& TPropValue::AsString() const {
  if (isSet || atoms.size() != 1 || atoms[0].kind != Atom::Str) throw EPropertyError("a quoted string is expected");
  return atoms[0].s;
}
const std::string& TPropValue::AsIdent() const {
  if (isSet || atoms.size() != 1 || atoms[0].kind != Atom::Ident) throw EPropertyError("an identifier is expected");
  return atoms[0].s;
}
// The match is case-sensitive, and a quoted 'True' already fails in AsIdent.
bool TPropValue::AsBool() const {
  const std::string& id = AsIdent();
  if (id == "True") return true;
  if (id == "False") return false;
  throw EPropertyError("True or False is expected");
}
// No atoms at all give an empty list.
std::vector<std::string> TPropValue::AsStrings() const {
  std::vector<std::string> out;
  for (const Atom& a : atoms) {
    if (a.kind != Atom::Str) throw EPropertyError("quoted strings are expected");
    out.push_back(a.s);
  }
  if (isSet) throw EPropertyError("quoted strings are expected");
  return out;
}
// An empty set gives an empty list, but a bare identifier without brackets raises.
std::vector<std::string> TPropValue::AsIdents() const {
  std::vector<std::string> out;
  if (!isSet) throw EPropertyError("a set in square brackets is expected");
  for (const Atom& a : atoms) {
    if (a.kind != Atom::Ident) throw EPropertyError("identifiers are expected in the set");
    out.push_back(a.s);
  }
  return out;
}

