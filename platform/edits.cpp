/*
 * Wraps the native edit box, drop-down list and read-only multi-line edit as window controls.
 * CreateParams chooses the system class and styles before the window exists; properties set that
 * early wait in members, and HandleCreated passes them on for the edit's password character and
 * the list's items. From then on the edit and the drop-down list ask the system control for their
 * current state. The memo keeps its own list of lines as the source and copies it to the window
 * when it is shown.
 */
#include "platform/edits.h"

#include <commctrl.h>

// ---- TsEdit ----

TsEdit::TsEdit(TComponent* AOwner) : TWinControl(AOwner) {
  FWidth = 121;
  FHeight = 21;
  FColor = clWhite;
  FParentColor = false;
  FParentFont = false;
  FFont.Color = clBlack;
}

void TsEdit::CreateParams(TCreateParams& p) {
  p.ClassName = WC_EDITA;
  p.Style = WS_CHILD | WS_TABSTOP | ES_AUTOHSCROLL;
  p.ExStyle = WS_EX_CLIENTEDGE;
}

void TsEdit::HandleCreated() {
  // The cast stops a character above 127 from being sign-extended: byte 0xB7 is sent as 183, not
  // as a huge value.
  if (PasswordChar) SendMessageA(FHandle, EM_SETPASSWORDCHAR, static_cast<unsigned char>(PasswordChar), 0);
}

std::string TsEdit::Text() const {
  if (!FHandle) return FCaption;
  // The length leaves out the terminating null that GetWindowTextA also writes: "abc" needs 4
  // bytes and is cut back to the 3 really copied.
  int n = GetWindowTextLengthA(FHandle);
  std::string s(n + 1, '\0');
  n = GetWindowTextA(FHandle, s.data(), n + 1);
  s.resize(n);
  return s;
}

void TsEdit::SetText(const std::string& s) { SetCaption(s); }

void TsEdit::CommandNotify(WORD code) {
  if (code == EN_SETFOCUS && OnEnter) OnEnter(this);
}

bool TsEdit::SetProperty(const std::string& name, const TPropValue& v) {
  if (name == "Text") SetText(v.AsString());
  else if (name == "PasswordChar") {
    const std::string& s = v.AsString();
    // Only the first character counts; an empty string gives 0, which makes the window show its
    // text plainly again.
    PasswordChar = s.empty() ? 0 : s[0];
    if (FHandle) SendMessageA(FHandle, EM_SETPASSWORDCHAR, static_cast<unsigned char>(PasswordChar), 0);
  } else return TWinControl::SetProperty(name, v);
  return true;
}

// ---- TsComboBox ----

namespace {

constexpr int kDropDownHeight = 200;

// The items of a combo box, read from and written to the control itself.
class TComboItems : public TStrings {
public:
  // The vector belongs to the box and serves only until the window exists; after that each method
  // works on the control.
  explicit TComboItems(TsComboBox* box, std::vector<std::string>& stored) : FBox(box), FStored(stored) {}
  int Count() const override {
    return FBox->HandleAllocated() ? (int)SendMessageA(FBox->Handle(), CB_GETCOUNT, 0, 0) : (int)FStored.size();
  }
  std::string Get(int i) const override {
    if (i < 0 || i >= Count()) IndexError(i);
    if (!FBox->HandleAllocated()) return FStored[i];
    int n = (int)SendMessageA(FBox->Handle(), CB_GETLBTEXTLEN, i, 0);
    std::string s(n + 1, '\0');
    SendMessageA(FBox->Handle(), CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(s.data()));
    s.resize(n);
    return s;
  }
  void Put(int i, const std::string& s) override {
    // There is no message for changing an item's text, so it is deleted and inserted again.
    // Deleting the selected item clears the selection, hence the index is read first and set back
    // afterwards.
    int sel = FBox->ItemIndex();
    Delete(i);
    Insert(i, s);
    if (sel == i) FBox->SetItemIndex(i);
  }
  void Insert(int i, const std::string& s) override {
    // An index equal to Count() is allowed and appends.
    if (i < 0 || i > Count()) IndexError(i);
    if (FBox->HandleAllocated())
      SendMessageA(FBox->Handle(), CB_INSERTSTRING, i, reinterpret_cast<LPARAM>(s.c_str()));
    else FStored.insert(FStored.begin() + i, s);
  }
  void Delete(int i) override {
    if (i < 0 || i >= Count()) IndexError(i);
    if (FBox->HandleAllocated()) SendMessageA(FBox->Handle(), CB_DELETESTRING, i, 0);
    else FStored.erase(FStored.begin() + i);
  }
  void Clear() override {
    if (FBox->HandleAllocated()) SendMessageA(FBox->Handle(), CB_RESETCONTENT, 0, 0);
    else FStored.clear();
  }

private:
  TsComboBox* FBox;
  std::vector<std::string>& FStored;
};

} // namespace

// FStoredItems is declared after FItems, so it is not constructed yet; TComboItems may bind the
// reference here but must not use it.
TsComboBox::TsComboBox(TComponent* AOwner)
    : TWinControl(AOwner), FItems(std::make_unique<TComboItems>(this, FStoredItems)) {
  FWidth = 145;
  FHeight = 21;
  FColor = clWhite;
  FParentColor = false;
  FParentFont = false;
  FFont.Color = clBlack;
}

TsComboBox::~TsComboBox() = default;

void TsComboBox::CreateParams(TCreateParams& p) {
  p.ClassName = WC_COMBOBOXA;
  p.Style = WS_CHILD | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
  p.ExStyle = 0;
  // A closed box 21 high gets a window 221 high; without the extra there would be no room for the
  // open list.
  p.Height = FHeight + kDropDownHeight;  // the window's height includes its drop-down list
}

void TsComboBox::HandleCreated() {
  // The items must go in before the selection is set, as CB_SETCURSEL needs an existing item; -1
  // leaves nothing selected.
  for (const auto& s : FStoredItems)
    SendMessageA(FHandle, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
  FStoredItems.clear();
  SendMessageA(FHandle, CB_SETCURSEL, FStoredIndex, 0);
}

void TsComboBox::SetBounds(int left, int top, int width, int height) {
  TWinControl::SetBounds(left, top, width, height);
  if (FHandle)
    SetWindowPos(FHandle, nullptr, left, top, width, height + kDropDownHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

int TsComboBox::ItemIndex() const {
  // A choice made by the user changes only the control, so FStoredIndex counts only while there is
  // no window.
  return FHandle ? (int)SendMessageA(FHandle, CB_GETCURSEL, 0, 0) : FStoredIndex;
}

void TsComboBox::SetItemIndex(int index) {
  FStoredIndex = index;
  if (FHandle) SendMessageA(FHandle, CB_SETCURSEL, index, 0);
}

std::string TsComboBox::Text() const {
  // The index may be -1, or may have been set before its item was added.
  int i = ItemIndex();
  return i >= 0 && i < FItems->Count() ? FItems->Get(i) : std::string();
}

bool TsComboBox::SetProperty(const std::string& name, const TPropValue& v) {
  if (name == "Items") FItems->Assign(v.AsStrings());
  else if (name == "ItemIndex") SetItemIndex(static_cast<int>(v.AsInt()));
  else if (name == "Style") IdentToOrdinal(v, {"csDropDownList"});
  else if (name == "AutoComplete") v.AsBool();  // the list never completes typed text
  else return TWinControl::SetProperty(name, v);
  return true;
}

// ---- TMemo ----

TMemo::TMemo(TComponent* AOwner) : TWinControl(AOwner) {
  FWidth = 185;
  FHeight = 89;
  FColor = clWhite;
  FParentColor = false;
}

void TMemo::CreateParams(TCreateParams& p) {
  p.ClassName = WC_EDITA;
  p.Style = WS_CHILD | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY;
  p.ExStyle = WS_EX_CLIENTEDGE;
}

void TMemo::SetVisible(bool v) {
  // Filled before the base class shows it, so the window does not come up with old text.
  if (v && FHandle) SetWindowTextA(FHandle, FLines.Text().c_str());
  TWinControl::SetVisible(v);
}

bool TMemo::SetProperty(const std::string& name, const TPropValue& v) {
  if (name == "Lines") FLines.Assign(v.AsStrings());
  else return TWinControl::SetProperty(name, v);
  return true;
}
