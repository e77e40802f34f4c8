/*
 * Builds a modal yes/no box from a dialog template made in memory, so no resource is needed. The
 * template holds no controls. While the dialog starts up, its procedure measures the question,
 * creates the icon, text and buttons around it and resizes the window to fit. The button pressed
 * ends the modal loop, and its id becomes the result.
 */
#include "platform/dialogs.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "platform/forms.h"

namespace {

struct Question {
  std::string text;
};

constexpr int kIconId = 100, kTextId = 101;

// An empty dialog in the message font; WM_INITDIALOG places the icon, text and buttons.
std::vector<WORD> EmptyTemplate(const std::string& caption) {
  // The dialog manager reads these words strictly in sequence, so the order of the pushes is the
  // format; a DWORD goes in low word first.
  std::vector<WORD> t;
  auto push32 = [&](DWORD v) { t.push_back(LOWORD(v)); t.push_back(HIWORD(v)); };
  auto pushText = [&](const std::string& s) {
    // The length -1 makes the count include the terminator, which the template needs after each
    // string. A failed conversion still yields one zero, an empty string, so the fields behind it
    // stay in place.
    int n = MultiByteToWideChar(CP_ACP, 0, s.c_str(), -1, nullptr, 0);
    std::vector<wchar_t> w(n > 0 ? n : 1, L'\0');
    if (n > 0) MultiByteToWideChar(CP_ACP, 0, s.c_str(), -1, w.data(), n);
    t.insert(t.end(), w.begin(), w.end());
  };
  push32(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT);  // style
  push32(0);                                                               // extended style
  t.push_back(0);                                                          // no items
  t.push_back(0); t.push_back(0); t.push_back(200); t.push_back(60);       // x, y, cx, cy
  t.push_back(0);                                                          // no menu
  t.push_back(0);                                                          // standard class
  pushText(caption);
  t.push_back(8);                                                          // point size
  pushText("MS Shell Dlg");
  return t;
}

void Layout(HWND dlg, const std::string& text) {
  HFONT font = reinterpret_cast<HFONT>(SendMessageA(dlg, WM_GETFONT, 0, 0));
  const int margin = 12, gap = 8, buttonW = 75, buttonH = 23;
  const int iconW = GetSystemMetrics(SM_CXICON), iconH = GetSystemMetrics(SM_CYICON);
  const int maxTextW = std::max(200, GetSystemMetrics(SM_CXSCREEN) / 3);

  // DT_CALCRECT draws nothing: it sets the height for the wrapped text and shrinks the width when
  // the text is short. It must measure with the dialog's font, the one the text control gets
  // below.
  RECT tr{0, 0, maxTextW, 0};
  HDC dc = GetDC(dlg);
  HGDIOBJ old = SelectObject(dc, font);
  DrawTextA(dc, text.c_str(), -1, &tr, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  SelectObject(dc, old);
  ReleaseDC(dlg, dc);
  const int textW = tr.right - tr.left, textH = std::max<int>(tr.bottom - tr.top, iconH);

  // The second operand keeps room for both buttons under a short text: with a 32 pixel icon and
  // 100 pixel text, 164 loses to 182, and the buttons start at x = 12.
  const int clientW = std::max(margin + iconW + gap + textW + margin, 2 * buttonW + gap + 2 * margin);
  const int clientH = margin + textH + margin + buttonH + margin;

  auto child = [&](const char* cls, const char* caption, DWORD style, int id, int x, int y, int w,
                   int h) {
    HWND c = CreateWindowExA(0, cls, caption, WS_CHILD | WS_VISIBLE | style, x, y, w, h, dlg,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                             GetModuleHandleA(nullptr), nullptr);
    SendMessageA(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return c;
  };
  HWND icon = child("STATIC", "", SS_ICON, kIconId, margin, margin, iconW, iconH);
  SendMessageA(icon, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconA(nullptr, IDI_QUESTION)), 0);
  // SS_NOPREFIX matches DT_NOPREFIX above, so an ampersand in the question shows as itself and the
  // measured width holds.
  child("STATIC", text.c_str(), SS_LEFT | SS_NOPREFIX, kTextId, margin + iconW + gap, margin,
        textW, textH);
  const int buttonsX = (clientW - (2 * buttonW + gap)) / 2, buttonsY = margin + textH + margin;
  HWND yes = child("BUTTON", "&Yes", WS_TABSTOP | BS_DEFPUSHBUTTON, IDYES, buttonsX, buttonsY,
                   buttonW, buttonH);
  child("BUTTON", "&No", WS_TABSTOP | BS_PUSHBUTTON, IDNO, buttonsX + buttonW + gap, buttonsY,
        buttonW, buttonH);

  // The window's size from its client area, then its place in the middle of the screen.
  RECT wr{0, 0, clientW, clientH};
  AdjustWindowRectEx(&wr, GetWindowLongA(dlg, GWL_STYLE), FALSE, GetWindowLongA(dlg, GWL_EXSTYLE));
  const int w = wr.right - wr.left, h = wr.bottom - wr.top;
  RECT work;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  SetWindowPos(dlg, HWND_TOP, work.left + (work.right - work.left - w) / 2,
               work.top + (work.bottom - work.top - h) / 2, w, h, 0);
  SendMessageA(dlg, DM_SETDEFID, IDYES, 0);  // Enter answers Yes
  SetFocus(yes);
}

INT_PTR CALLBACK QuestionProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      Layout(dlg, reinterpret_cast<Question*>(lParam)->text);
      // Returning TRUE would let the dialog manager choose the focus itself.
      return FALSE;  // the focus is set
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDYES: EndDialog(dlg, IDYES); return TRUE;
        case IDNO:
        case IDCANCEL: EndDialog(dlg, IDNO); return TRUE;  // Escape and the close box
      }
      break;
  }
  return FALSE;
}

} // namespace

int AskYesNo(const std::string& caption, const std::string& text) {
  // The dialog gets only a pointer to this local, which is valid because the call below returns
  // after the dialog has closed.
  Question q{text};
  std::vector<WORD> tmpl = EmptyTemplate(caption);
  HWND owner = Application ? Application->Handle() : nullptr;
  if (owner && !IsWindowVisible(owner)) owner = nullptr;
  INT_PTR r = DialogBoxIndirectParamA(GetModuleHandleA(nullptr),
                                      reinterpret_cast<LPCDLGTEMPLATEA>(tmpl.data()), owner,
                                      QuestionProc, reinterpret_cast<LPARAM>(&q));
  // A dialog that could not be created returns -1 or 0, which counts as No.
  return r == IDYES ? mrYes : mrNo;
}
