/*
 * Draws a captioned frame and runs a native tab control whose pages are child windows. FPages
 * holds the sheets in tab order and FActive the one shown. Changes to the list or to a caption go
 * through RebuildTabs, which recreates the tabs and ends in LayoutPages; a change of active page
 * or size needs LayoutPages alone. Both do nothing until the window exists, and HandleCreated then
 * catches up from the stored state.
 */
#include "platform/pages.h"

#include <commctrl.h>
#include <algorithm>

// ---- TsGroupBox ----

TsGroupBox::TsGroupBox(TComponent* AOwner) : TWinControl(AOwner) {
  FWidth = 185;
  FHeight = 105;
}

void TsGroupBox::PaintWindow(HDC dc) {
  HGDIOBJ oldFont = SelectObject(dc, EffectiveFont().Handle());
  SIZE ts{0, 0};
  if (!FCaption.empty()) GetTextExtentPoint32A(dc, FCaption.c_str(), (int)FCaption.size(), &ts);
  // The top edge runs through the middle of the caption: a text 16 high puts it at 8. Without a
  // caption ts stays zero and the frame fills the whole control.
  RECT frame{0, ts.cy / 2, FWidth, FHeight};
  DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
  if (!FCaption.empty()) {
    // With a width of 185 and a text 41 wide, x is 72 when centred, 136 at the right and 8 at the
    // left. The fill below then wipes the edge behind the text and two pixels to either side.
    int x = CaptionAlignment == taCenter ? (FWidth - ts.cx) / 2
          : CaptionAlignment == taRightJustify ? FWidth - ts.cx - 8 : 8;
    RECT tr{x - 2, 0, x + ts.cx + 2, ts.cy};
    FillRect(dc, &tr, GetSysColorBrush(COLOR_BTNFACE));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorToRGB(EffectiveFont().Color));
    TextOutA(dc, x, 0, FCaption.c_str(), (int)FCaption.size());
  }
  SelectObject(dc, oldFont);
}

bool TsGroupBox::SetProperty(const std::string& name, const TPropValue& v) {
  if (name == "CaptionAlignment")
    CaptionAlignment = static_cast<TAlignment>(IdentToOrdinal(v, {"taLeftJustify", "taRightJustify", "taCenter"}));
  else return TWinControl::SetProperty(name, v);
  return true;
}

// ---- TsTabSheet / TsPageControl ----

TsTabSheet::TsTabSheet(TComponent* AOwner) : TWinControl(AOwner) {}

TsTabSheet::~TsTabSheet() {
  if (FPageControl) FPageControl->RemovePage(this);
}

int TsTabSheet::PageIndex() const {
  if (!FPageControl) return -1;
  auto& pages = FPageControl->FPages;
  return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TsTabSheet::SetPageIndex(int index) {
  if (!FPageControl) return;
  auto& pages = FPageControl->FPages;
  index = std::clamp(index, 0, static_cast<int>(pages.size()) - 1);
  // The index counts places after the move. With A, B, C, moving A to 1 leaves B, C and inserts at
  // 1, giving B, A, C. The clamp keeps the insertion within the shortened list.
  pages.erase(pages.begin() + PageIndex());
  pages.insert(pages.begin() + index, this);
  FPageControl->RebuildTabs();
}

void TsTabSheet::SetCaption(const std::string& s) {
  FCaption = s;
  if (FPageControl) FPageControl->RebuildTabs();
}

bool TsTabSheet::SetProperty(const std::string& name, const TPropValue& v) {
  if (name == "PageIndex") SetPageIndex(static_cast<int>(v.AsInt()));
  else return TWinControl::SetProperty(name, v);
  return true;
}

TsPageControl::TsPageControl(TComponent* AOwner) : TWinControl(AOwner) {
  FWidth = 289;
  FHeight = 193;
}

TsPageControl::~TsPageControl() {
  // Sheets that outlive the page control (owned elsewhere) no longer belong to it.
  for (TsTabSheet* p : FPages) p->FPageControl = nullptr;
  FPages.clear();
  FActive = nullptr;
}

void TsPageControl::CreateParams(TCreateParams& p) {
  p.ClassName = WC_TABCONTROLA;
  // MultiLine is read only here, so it must be set before the window is created to have an effect.
  p.Style = WS_CHILD | WS_TABSTOP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | (MultiLine ? TCS_MULTILINE : 0);
  p.ExStyle = WS_EX_CONTROLPARENT;
}

void TsPageControl::HandleCreated() { RebuildTabs(); }

bool TsPageControl::AdoptChild(TComponent* child) {
  auto* sheet = dynamic_cast<TsTabSheet*>(child);
  if (!sheet) return TWinControl::AdoptChild(child);
  sheet->FPageControl = this;
  FPages.push_back(sheet);
  sheet->SetParent(this);
  if (!FActive) FActive = sheet;
  RebuildTabs();
  return true;
}

void TsPageControl::RemovePage(TsTabSheet* page) {
  std::erase(FPages, page);
  // If the shown sheet goes, the first remaining one takes over, so FActive never keeps pointing
  // at the removed sheet.
  if (FActive == page) FActive = FPages.empty() ? nullptr : FPages.front();
  RebuildTabs();
}

void TsPageControl::RebuildTabs() {
  if (!FHandle) return;
  SendMessageA(FHandle, TCM_DELETEALLITEMS, 0, 0);
  for (size_t i = 0; i < FPages.size(); ++i) {
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>(FPages[i]->Caption().c_str());
    SendMessageA(FHandle, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
  }
  LayoutPages();
}

void TsPageControl::LayoutPages() {
  if (!FHandle) return;
  int active = -1;
  for (size_t i = 0; i < FPages.size(); ++i)
    if (FPages[i] == FActive) active = static_cast<int>(i);
  // Selecting by message sends no TCN_SELCHANGE, so this does not come back through Notify.
  // TCM_ADJUSTRECT then shrinks the control's rectangle to the area beside the tabs, which is why
  // the tabs must be inserted first.
  SendMessageA(FHandle, TCM_SETCURSEL, active, 0);
  RECT r{0, 0, FWidth, FHeight};
  SendMessageA(FHandle, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
  for (TsTabSheet* p : FPages) {
    p->SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
    p->SetVisible(p == FActive);
  }
}

void TsPageControl::SetActivePage(TsTabSheet* page) {
  FActive = page;
  LayoutPages();
}

int TsPageControl::TabIndex() const {
  return FHandle ? (int)SendMessageA(FHandle, TCM_GETCURSEL, 0, 0) : -1;
}

void TsPageControl::SetTabIndex(int index) {
  if (index < 0 || index >= PageCount()) return;
  SetActivePage(FPages[index]);
}

std::vector<std::string> TsPageControl::TabCaptions() const {
  std::vector<std::string> out;
  for (TsTabSheet* p : FPages) out.push_back(p->Caption());
  return out;
}

LRESULT TsPageControl::Notify(NMHDR* hdr) {
  // The control has already switched its own tab when this arrives; SetTabIndex brings FActive and
  // the visible sheet into line and ignores an index of -1.
  if (hdr->code == TCN_SELCHANGE) SetTabIndex((int)SendMessageA(FHandle, TCM_GETCURSEL, 0, 0));
  return 0;
}

void TsPageControl::SetBounds(int left, int top, int width, int height) {
  TWinControl::SetBounds(left, top, width, height);
  LayoutPages();
}

void TsPageControl::Loaded() { LayoutPages(); }

bool TsPageControl::SetProperty(const std::string& name, const TPropValue& v) {
  if (name == "MultiLine") MultiLine = v.AsBool();
  else if (name == "ActivePage") {
    // The name is matched against sheets adopted so far; if none has it, the active page stays as
    // it was.
    const std::string& id = v.AsIdent();
    for (TsTabSheet* p : FPages)
      if (p->Name == id) FActive = p;
    LayoutPages();
  } else return TWinControl::SetProperty(name, v);
  return true;
}
