/*
 * Keeps the ownership tree of components and implements the string lists. A component enters its
 * owner's list when constructed and leaves it when destroyed, so freeing an owner frees everything
 * below it. The lists build their shared operations, such as Text and SaveToFile, on the virtual
 * Get, Insert and Count.
 */
#include "platform/classes.h"

#include <windows.h>
#include <algorithm>

// ---- TComponent ----

TComponent::TComponent(TComponent* AOwner) : FOwner(AOwner) {
  if (FOwner) FOwner->FComponents.push_back(this);
}

TComponent::~TComponent() {
  // Owned components go last-created first; each one unlinks itself from this list.
  while (!FComponents.empty()) delete FComponents.back();
  if (FOwner) {
    // A component may also be freed before its owner; unlinking it keeps the owner from deleting
    // it a second time.
    auto& siblings = FOwner->FComponents;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
}

// Looks at directly owned components only, and the first match in creation order wins. Case is
// ignored by invariant rules, so the user's language does not change the result.
TComponent* TComponent::FindComponent(std::string_view name) const {
  for (TComponent* c : FComponents)
    if (c->Name.size() == name.size() && CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE,
            c->Name.data(), (int)c->Name.size(), name.data(), (int)name.size()) == CSTR_EQUAL)
      return c;
  return nullptr;
}

bool TComponent::SetProperty(const std::string& name, const TPropValue& value) {
  if (name == "Tag") { Tag = static_cast<int>(value.AsInt()); return true; }
  return false;
}

// ---- TStrings / TStringList ----

void TStrings::IndexError(int index) { throw EStringListError(Format("List index out of bounds (%d)", index)); }

void TStrings::Assign(const std::vector<std::string>& lines) {
  Clear();
  for (const auto& l : lines) Add(l);
}

std::string TStrings::Text() const {
  std::string out;
  // The lines "a" and "b" give "a\r\nb\r\n"; an empty list gives an empty string.
  for (int i = 0; i < Count(); ++i) { out += Get(i); out += "\r\n"; }
  return out;
}

std::string SystemErrorText(unsigned long code) {
  char reason[512] = "";
  // The inserts are ignored because no arguments are passed for them. If the system has no text
  // for the code, the buffer stays empty and so does the result.
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, reason,
                 sizeof reason, nullptr);
  std::string r = reason;
  while (!r.empty() && (r.back() == '\n' || r.back() == '\r' || r.back() == ' ')) r.pop_back();
  return r;
}

void TStrings::SaveToFile(const std::string& path) const {
  std::string data = Text();
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    // The error code is taken first, before another system call can replace it.
    std::string r = SystemErrorText(GetLastError());
    throw EFCreateError(Format("Cannot create file \"%s\". %s", path.c_str(), r.c_str()));
  }
  DWORD written = 0;
  // An empty text skips the write; CREATE_ALWAYS has already cut the file to nothing.
  BOOL ok = data.empty() || WriteFile(h, data.data(), (DWORD)data.size(), &written, nullptr);
  // Closed before the result is checked, so that the exception leaves no open handle. A short
  // write counts as a failure too.
  CloseHandle(h);
  if (!ok || written != data.size()) throw EFCreateError(Format("Cannot write file \"%s\".", path.c_str()));
}

std::string TStringList::Get(int index) const {
  if (index < 0 || index >= Count()) IndexError(index);
  return FItems[index];
}
void TStringList::Put(int index, const std::string& s) {
  if (index < 0 || index >= Count()) IndexError(index);
  FItems[index] = s;
}
void TStringList::Insert(int index, const std::string& s) {
  // An index equal to Count() is allowed and appends, which Add relies on.
  if (index < 0 || index > Count()) IndexError(index);
  FItems.insert(FItems.begin() + index, s);
}
void TStringList::Delete(int index) {
  if (index < 0 || index >= Count()) IndexError(index);
  FItems.erase(FItems.begin() + index);
}
