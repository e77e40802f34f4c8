/*
 * Plays the user of a separately running program and reads back what it shows. RunningProgram
 * copies the executable into a folder, starts it through ChildProcess and finds its windows afresh
 * on each query, by class and caption. Input goes in as window messages, or as real mouse events
 * at screen positions for captions and menu items. Painted text is found by drawing the same text
 * off screen and searching the captured client area for its shape, so the window must be
 * uncovered. Waits go through WaitUntil, which polls a condition while this thread's messages are
 * handled.
 */
#include "tests/win/support/blackbox.h"

#include "platform/uithread.h"
#include "tests/win/support/pump.h"

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

const char kWindowClass[] = "VelkmarWindow";
const char kTrayClass[] = "VelkmarTrayIcon";
const char kMenuClass[] = "#32768";
const UINT kTrayCallback = WM_VK_TRAYICON;  // the tray icon's callback message

// The folder must end in a backslash, because the file name is appended directly. An existing copy
// there is overwritten.
std::string StartIn(const std::string& folder) {
  std::string exe = folder + "Velkmar.exe";
  if (!CopyFileA(VELKMAR_TEST_BINARY_DIR "/app/Velkmar.exe", exe.c_str(), FALSE))
    throw std::runtime_error("cannot copy Velkmar.exe to " + folder);
  return exe;
}

// Pixels of a screen area or of a drawn text, top row first, 0x00RRGGBB.
struct Pixels {
  int width = 0, height = 0;
  std::vector<DWORD> data;
  // The top byte of a captured 32-bit pixel carries no colour, so it is masked off before
  // comparing. Coordinates are not checked against the size.
  DWORD at(int x, int y) const { return data[static_cast<size_t>(y) * width + x] & 0xFFFFFF; }
};

Pixels Capture(HDC source, int x, int y, int width, int height) {
  Pixels p;
  p.width = width;
  p.height = height;
  p.data.resize(static_cast<size_t>(width) * height);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = width;
  // A negative height asks for a top-down bitmap, so the first row in memory is the top one, as
  // Pixels expects. At 32 bits the rows have no padding and can be copied in one block.
  bi.bmiHeader.biHeight = -height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC mem = CreateCompatibleDC(source);
  HBITMAP bmp = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, bmp);
  BitBlt(mem, 0, 0, width, height, source, x, y, SRCCOPY);
  // GDI may batch its drawing; the flush makes sure the blit has reached the bitmap before its
  // memory is read directly.
  GdiFlush();
  // The bits belong to the bitmap and go with it, so they are copied out before DeleteObject.
  memcpy(p.data.data(), bits, p.data.size() * 4);
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  return p;
}

// The client area as the screen shows it (the screen holds what every process has drawn).
Pixels CaptureClient(HWND window) {
  RECT rc{};
  GetClientRect(window, &rc);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  HDC screen = GetDC(nullptr);
  Pixels p = Capture(screen, origin.x, origin.y, rc.right, rc.bottom);
  ReleaseDC(nullptr, screen);
  return p;
}

// The text in black on white, as GDI draws it in this font.
LOGFONTA FontOf(const char* fontName, int height) {
  LOGFONTA lf{};
  // A negative height asks for the character height, a positive one for the cell height, which
  // includes the internal leading.
  lf.lfHeight = height;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  lstrcpynA(lf.lfFaceName, fontName, LF_FACESIZE);
  return lf;
}

Pixels RenderText(const std::string& text, const LOGFONTA& lf) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HFONT font = CreateFontIndirectA(&lf);
  HGDIOBJ oldFont = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  // The bitmap is made compatible with the screen, not with the memory DC, whose initial bitmap is
  // monochrome.
  HBITMAP bmp = CreateCompatibleBitmap(screen, size.cx, size.cy);
  HGDIOBJ oldBmp = SelectObject(dc, bmp);
  RECT all{0, 0, size.cx, size.cy};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkMode(dc, TRANSPARENT);
  TextOutA(dc, 0, 0, text.c_str(), static_cast<int>(text.size()));
  Pixels p = Capture(dc, 0, 0, size.cx, size.cy);
  // The old objects go back into the DC first, since GDI objects should not be deleted while they
  // are selected.
  SelectObject(dc, oldBmp);
  SelectObject(dc, oldFont);
  DeleteObject(bmp);
  DeleteObject(font);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return p;
}

void WriteBmp(const Pixels& p, const std::string& path) {
  // BMP rows are padded to a multiple of four bytes: a width of 5 gives 15 bytes of pixels, and
  // (15 + 3) & ~3 makes a stride of 16.
  int stride = (p.width * 3 + 3) & ~3;
  BITMAPFILEHEADER fh{};
  BITMAPINFOHEADER ih{};
  ih.biSize = sizeof ih;
  ih.biWidth = p.width;
  // Negative again for a top-down image, so rows are written in the order Pixels holds them.
  ih.biHeight = -p.height;
  ih.biPlanes = 1;
  ih.biBitCount = 24;
  fh.bfType = 0x4D42;
  fh.bfOffBits = sizeof fh + sizeof ih;
  fh.bfSize = fh.bfOffBits + stride * p.height;
  std::string rows(static_cast<size_t>(stride) * p.height, '\0');
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      DWORD c = p.at(x, y);
      // The bytes go out as blue, green, red, the order of a 24-bit BMP; the padding keeps the
      // zeros the string was filled with.
      char* d = &rows[static_cast<size_t>(y) * stride + x * 3];
      d[0] = static_cast<char>(c & 0xFF);
      d[1] = static_cast<char>((c >> 8) & 0xFF);
      d[2] = static_cast<char>((c >> 16) & 0xFF);
    }
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot write " + path);
  fwrite(&fh, sizeof fh, 1, f);
  fwrite(&ih, sizeof ih, 1, f);
  fwrite(rows.data(), 1, rows.size(), f);
  fclose(f);
}

} // namespace

bool WaitUntil(const std::function<bool()>& done, unsigned timeoutMs) {
  return PumpMessagesUntil(done, timeoutMs);
}

// The copy is made while the member is being initialised, so a failed copy throws before any
// process is started.
RunningProgram::RunningProgram(const std::string& folder, const std::string& args)
    : FProcess(StartIn(folder), args, folder) {}

long RunningProgram::WaitForExit(unsigned timeoutMs) const {
  long code = -1;
  // Polls with a zero timeout instead of blocking on the process, so that this thread keeps
  // handling messages while it waits.
  WaitUntil([&] { return (code = FProcess.WaitForExit(0)) != -1; }, timeoutMs);
  return code;
}

// Returns the first match in enumeration order from a fresh list of the process's windows. Class
// names are compared without regard to case, as Windows does.
HWND RunningProgram::Find(const char* className,
                          const std::function<bool(const TopWindow&)>& match) const {
  for (const TopWindow& w : FProcess.Windows())
    if (lstrcmpiA(w.className.c_str(), className) == 0 && match(w)) return w.hwnd;
  return nullptr;
}

// The caption must match exactly. Hidden windows are found too; IsShown adds the test for
// visibility.
HWND RunningProgram::Window(const std::string& caption) const {
  return Find(kWindowClass, [&](const TopWindow& w) { return w.caption == caption; });
}

bool RunningProgram::IsShown(const std::string& caption) const {
  HWND w = Window(caption);
  return w && IsWindowVisible(w);
}

HWND RunningProgram::WaitShown(const std::string& caption, unsigned timeoutMs) const {
  WaitUntil([&] { return IsShown(caption); }, timeoutMs);
  // Asked again after the wait, so that a window that exists but is still hidden at the timeout
  // gives null.
  return IsShown(caption) ? Window(caption) : nullptr;
}

bool RunningProgram::WaitHidden(const std::string& caption, unsigned timeoutMs) const {
  // A window that has been destroyed, or was not there to begin with, counts as hidden.
  return WaitUntil([&] { return !IsShown(caption); }, timeoutMs);
}

std::vector<TopWindow> RunningProgram::Windows() const {
  std::vector<TopWindow> own;
  for (const TopWindow& w : FProcess.Windows())
    if (w.className == kWindowClass) own.push_back(w);
  return own;
}

std::vector<std::string> RunningProgram::ShownCaptions() const {
  std::vector<std::string> shown;
  for (const TopWindow& w : Windows())
    if (w.visible) shown.push_back(w.caption);
  return shown;
}

HWND RunningProgram::TrayWindow() const {
  return Find(kTrayClass, [](const TopWindow&) { return true; });
}

void RunningProgram::ClickTrayIcon() const {
  HWND tray = TrayWindow();
  // Follows the form of a notification icon's callback: the icon's id in wParam and the mouse
  // message in lParam. Posting returns without waiting for the program to handle the click.
  PostMessageA(tray, kTrayCallback, 1, WM_LBUTTONDOWN);
  PostMessageA(tray, kTrayCallback, 1, WM_LBUTTONUP);
}

HWND RunningProgram::OpenTrayMenu() const {
  HWND tray = TrayWindow();
  if (!tray) return nullptr;
  PostMessageA(tray, kTrayCallback, 1, WM_RBUTTONDOWN);
  PostMessageA(tray, kTrayCallback, 1, WM_RBUTTONUP);
  HWND menu = nullptr;
  // The assignment inside the condition keeps the handle found; menu stays null when none shows
  // within ten seconds.
  WaitUntil([&] { return (menu = Find(kMenuClass, [](const TopWindow& w) { return w.visible; })); },
            10000);
  // The condition is never true, so this is a plain pause of 200 ms during which messages are
  // still handled.
  WaitUntil([] { return false; }, 200);  // let it finish painting
  return menu;
}

void RunningProgram::CloseTrayMenu() const {
  auto open = [](const TopWindow& w) { return w.visible; };
  HWND menu = Find(kMenuClass, open);
  if (!menu) return;
  PostMessageA(menu, WM_KEYDOWN, VK_ESCAPE, 0);
  PostMessageA(menu, WM_KEYUP, VK_ESCAPE, 0);
  // Waits until the menu is gone, so that a following OpenTrayMenu does not pick up the old one. A
  // timeout is not reported.
  WaitUntil([&] { return Find(kMenuClass, open) == nullptr; }, 5000);
}

HWND FindControlOfClass(HWND parent, const char* cls, int index) {
  // The index is counted down only on a class match, because && stops earlier otherwise. With
  // index 1 and the children Edit, Button, Edit, the first Edit lowers it to 0, the Button leaves
  // it alone and the second Edit is returned.
  for (HWND c : ChildWindows(parent))
    if (lstrcmpiA(ClassOf(c).c_str(), cls) == 0 && index-- == 0) return c;
  return nullptr;
}

void Type(HWND edit, const std::string& text) {
  // Selecting everything and sending a backspace empties the edit first, so an empty text simply
  // clears it.
  SendMessageA(edit, EM_SETSEL, 0, -1);
  SendMessageA(edit, WM_CHAR, VK_BACK, 0);
  // The unsigned type keeps bytes above 0x7F from being sign-extended in wParam: 0xE9 stays 0xE9.
  for (unsigned char c : text) SendMessageA(edit, WM_CHAR, c, 0);
}

std::vector<std::string> ComboItems(HWND combo) {
  // Asked in wide text: the system converts wide list text for another process reliably.
  std::vector<std::string> items;
  auto n = SendMessageW(combo, CB_GETCOUNT, 0, 0);
  // An error from CB_GETCOUNT is negative, so the loop does not run and the list is empty.
  for (LRESULT i = 0; i < n; ++i) {
    wchar_t text[512] = L"";
    auto len = SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    char narrow[1024] = "";
    int m = len > 0 ? WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(len), narrow,
                                          sizeof narrow, nullptr, nullptr)
                    : 0;
    // An item without readable text is still added, as an empty string, so that positions in the
    // result match the combo's own indexes.
    items.push_back(std::string(narrow, m > 0 ? m : 0));
  }
  return items;
}

int ComboSelection(HWND combo) {
  // Gives -1 (CB_ERR) when nothing is selected.
  return static_cast<int>(SendMessageA(combo, CB_GETCURSEL, 0, 0));
}

namespace {

// Where `text` in this font stands in the window's client area in one solid colour: every
// pixel of its glyphs in that colour and none of the pixels between them, so that a shape that
// merely covers it does not count.
bool FindText(HWND window, const std::string& text, const LOGFONTA& font, POINT* where) {
  Pixels screen = CaptureClient(window);
  Pixels glyphs = RenderText(text, font);
  std::vector<std::pair<int, int>> ink, paper;
  // Only pure black counts as ink; a smoothed grey edge pixel lands in paper and must merely
  // differ from the text's colour on the screen.
  for (int y = 0; y < glyphs.height; ++y)
    for (int x = 0; x < glyphs.width; ++x)
      (glyphs.at(x, y) == 0 ? ink : paper).push_back({x, y});
  // Text without a black pixel, such as blanks, cannot be located; returning here also keeps
  // ink[0] below valid.
  if (ink.empty()) return false;
  for (int oy = 0; oy + glyphs.height <= screen.height; ++oy)
    for (int ox = 0; ox + glyphs.width <= screen.width; ++ox) {
      // The first ink pixel sets the colour for this position, so the text is found whatever its
      // colour. Most positions fail within a few pixels of the first loop.
      DWORD colour = screen.at(ox + ink[0].first, oy + ink[0].second);
      bool match = true;
      for (auto [x, y] : ink)
        if (screen.at(ox + x, oy + y) != colour) { match = false; break; }
      if (!match) continue;
      for (auto [x, y] : paper)
        if (screen.at(ox + x, oy + y) == colour) { match = false; break; }
      if (!match) continue;
      // The centre of the text in client coordinates; a caller that wants to click there has to
      // convert it to the screen.
      if (where) *where = {ox + glyphs.width / 2, oy + glyphs.height / 2};
      return true;
    }
  return false;
}

LOGFONTA MenuFont() {
  NONCLIENTMETRICSA metrics{};
  // The call uses this size to tell which layout of the structure it is given, so it is set
  // beforehand.
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  return metrics.lfMenuFont;
}

// Carries no position: the button acts where the pointer stands, so SetCursorPos comes first.
void MouseButton(DWORD flags) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  SendInput(1, &input, sizeof input);
}

} // namespace

bool ShowsText(HWND window, const std::string& text, const char* fontName, int height) {
  // Looks once, without waiting, so the window must already be painted.
  return FindText(window, text, FontOf(fontName, height), nullptr);
}

// A menu is painted a little after it opens, the more so on a busy machine.
bool MenuShows(HWND menu, const std::string& text, POINT* where) {
  return menu && WaitUntil([&] { return FindText(menu, text, MenuFont(), where); }, 10000);
}

bool MenuShows(HWND menu, const std::string& text) { return MenuShows(menu, text, nullptr); }

void ClickCaption(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  // Aims at the middle of the caption bar: with the top at 100, a frame of 4 and a caption of 22
  // the pointer goes to y = 100 + 4 + 11 = 115.
  SetCursorPos((r.left + r.right) / 2,
               r.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2);
  MouseButton(MOUSEEVENTF_LEFTDOWN);
  MouseButton(MOUSEEVENTF_LEFTUP);
  WaitUntil([] { return false; }, 100);
}

void ChooseMenuItem(HWND menu, const std::string& text) {
  POINT at{};
  // This wait also fills in the point to click, and an item that does not appear in time ends the
  // test with an exception.
  if (!MenuShows(menu, text, &at)) throw std::runtime_error("the menu shows no item " + text);
  ClientToScreen(menu, &at);
  SetCursorPos(at.x, at.y);
  WaitUntil([] { return false; }, 100);  // the menu follows the pointer to the item
  MouseButton(MOUSEEVENTF_LEFTDOWN);
  MouseButton(MOUSEEVENTF_LEFTUP);
}

void RunningProgram::SaveScreenshot(const std::string& path) const {
  RECT area{};
  auto add = [&](HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    // UnionRect ignores an empty rectangle, so the first window added sets the area and later ones
    // widen it.
    UnionRect(&area, &area, &r);
  };
  for (const TopWindow& w : FProcess.Windows())
    if (w.visible && (w.className == kWindowClass || w.className == kMenuClass)) add(w.hwnd);
  if (IsRectEmpty(&area)) return;
  HDC screen = GetDC(nullptr);
  WriteBmp(Capture(screen, area.left, area.top, area.right - area.left, area.bottom - area.top),
           path);
  ReleaseDC(nullptr, screen);
}
