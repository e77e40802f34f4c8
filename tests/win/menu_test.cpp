// The tray menu: items from a layout in their order with their pictures, live caption and
// picture changes, pressing from code, and choosing an item from the shown menu.
#include "platform/forms.h"
#include "platform/imagelist.h"
#include "platform/layout.h"
#include "platform/menus.h"
#include "main/ProgramMain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char* kMenuLayout =
    "TForm F\n"
    "  TImageList ImageList1\n"
    "    Width = 16\n"
    "    Height = 16\n"
    "    Bitmap = \"IL_MENU\"\n"
    "  TPopupMenu PopupMenu1\n"
    "    TMenuItem StartProtection1\n"
    "      Caption = \"Start Protection\"\n"
    "      ImageIndex = 0\n"
    "    TMenuItem Help1\n"
    "      Caption = \"Help\"\n"
    "      ImageIndex = 2\n"
    "    TMenuItem VisitWebsite1\n"
    "      Caption = \"Visit Website\"\n"
    "      ImageIndex = 3\n"
    "    TMenuItem Exit1\n"
    "      Caption = \"-\"\n"
    "    TMenuItem Exit2\n"
    "      Caption = \"Exit\"\n"
    "      ImageIndex = 4\n";

// What the live menu shows at one position.
struct Shown {
  std::string caption;
  bool separator;
  HBITMAP bitmap;
};

Shown ShownAt(HMENU menu, int pos) {
  char text[128] = "";
  MENUITEMINFOA mi{};
  mi.cbSize = sizeof mi;
  mi.fMask = MIIM_FTYPE | MIIM_STRING | MIIM_BITMAP;
  mi.dwTypeData = text;
  mi.cch = sizeof text;
  EXPECT_TRUE(GetMenuItemInfoA(menu, pos, TRUE, &mi));
  return {text, (mi.fType & MFT_SEPARATOR) != 0, mi.hbmpItem};
}

struct MenuWorld {
  TApplication app;
  TForm form{nullptr};
  TImageList* images;
  TPopupMenu* menu;
  std::vector<std::string> errors;

  MenuWorld() {
    RegisterComponentClasses();
    app.ErrorBoxHook = [this](const std::string& text) { errors.push_back(text); };
    ApplyLayout(&form, ParseLayout(kMenuLayout, "menu"), "menu");
    images = form.Get<TImageList>("ImageList1");
    menu = form.Get<TPopupMenu>("PopupMenu1");
    // The window binds the pictures after reading its layout.
    menu->SetImages(images);
  }
  TMenuItem* Item(const char* name) { return form.Get<TMenuItem>(name); }
};

TEST(PopupMenu, ItemsFromTheLayoutInOrderWithPictures) {
  MenuWorld w;
  const char* names[] = {"StartProtection1", "Help1", "VisitWebsite1", "Exit1", "Exit2"};
  ASSERT_EQ(w.menu->Items().size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(w.menu->Items()[i]->Name, names[i]);
  HMENU h = w.menu->Handle();
  ASSERT_EQ(GetMenuItemCount(h), 5);
  struct Expect {
    const char* caption;
    bool separator;
    int image;
  };
  const Expect expect[] = {{"Start Protection", false, 0}, {"Help", false, 2},
                           {"Visit Website", false, 3},    {"", true, -1},
                           {"Exit", false, 4}};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    Shown s = ShownAt(h, i);
    EXPECT_EQ(s.separator, expect[i].separator);
    if (!expect[i].separator) {
      EXPECT_EQ(s.caption, expect[i].caption);
    }
    EXPECT_EQ(s.bitmap, expect[i].image < 0 ? nullptr : w.images->MenuBitmap(expect[i].image));
  }
  EXPECT_TRUE(w.Item("Exit1")->IsSeparator());
}

TEST(PopupMenu, CaptionAndPictureChangesReachTheLiveMenu) {
  MenuWorld w;
  TMenuItem* start = w.Item("StartProtection1");
  HMENU h = w.menu->Handle();
  // Connected look, then back.
  start->SetCaption("Stop Protection");
  start->SetImageIndex(1);
  EXPECT_EQ(ShownAt(h, 0).caption, "Stop Protection");
  EXPECT_EQ(ShownAt(h, 0).bitmap, w.images->MenuBitmap(1));
  start->SetCaption("Start Protection");
  start->SetImageIndex(0);
  EXPECT_EQ(ShownAt(h, 0).caption, "Start Protection");
  EXPECT_EQ(ShownAt(h, 0).bitmap, w.images->MenuBitmap(0));
  // No picture for an index outside the list, or without a list.
  start->SetImageIndex(9);
  EXPECT_EQ(ShownAt(h, 0).bitmap, nullptr);
  start->SetImageIndex(0);
  w.menu->SetImages(nullptr);
  EXPECT_EQ(ShownAt(h, 0).bitmap, nullptr);
  // A caption of "-" turns an item into a separator and back.
  TMenuItem* help = w.Item("Help1");
  help->SetCaption("-");
  EXPECT_TRUE(ShownAt(h, 1).separator);
  help->SetCaption("Help");
  EXPECT_FALSE(ShownAt(h, 1).separator);
  EXPECT_EQ(ShownAt(h, 1).caption, "Help");
  // The order stays as it was.
  EXPECT_EQ(ShownAt(h, 4).caption, "Exit");
}

TEST(PopupMenu, ClickFromCodeRunsTheHandlerSynchronously) {
  MenuWorld w;
  TMenuItem* exit = w.Item("Exit2");
  w.Item("Exit1")->Click();  // no handler: nothing happens
  std::vector<TObject*> senders;
  exit->OnClick = [&](TObject* s) { senders.push_back(s); };
  exit->Click();
  EXPECT_EQ(senders, std::vector<TObject*>{exit});
  // Pressed from code, an error goes to the caller (as a button's does).
  exit->OnClick = [](TObject*) { throw Exception("boom"); };
  EXPECT_THROW(exit->Click(), Exception);
  EXPECT_TRUE(w.errors.empty());
}

TEST(PopupMenu, ChoosingFromTheShownMenu) {
  MenuWorld w;
  std::vector<std::string> log;
  for (TMenuItem* item : w.menu->Items())
    item->OnClick = [&log, item](TObject*) { log.push_back(item->Name); };
  HWND owner = w.menu->OwnerWindow();
  auto popupWithKeys = [&](std::initializer_list<WPARAM> keys) {
    // The keys wait in the queue until the menu's own loop reads them.
    for (WPARAM k : keys) PostMessageA(owner, WM_KEYDOWN, k, 0);
    w.menu->Popup(100, 100);
  };
  popupWithKeys({VK_DOWN, VK_RETURN});
  EXPECT_EQ(log, std::vector<std::string>{"StartProtection1"});
  // The separator is skipped on the way down to "Exit".
  popupWithKeys({VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});
  EXPECT_EQ(log, (std::vector<std::string>{"StartProtection1", "Exit2"}));
  popupWithKeys({VK_ESCAPE});
  EXPECT_EQ(log.size(), 2u);

  // An error in the chosen item's handler goes to the error box.
  w.Item("Help1")->OnClick = [](TObject*) { throw Exception("Help failed"); };
  popupWithKeys({VK_DOWN, VK_DOWN, VK_RETURN});
  EXPECT_EQ(w.errors, std::vector<std::string>{"Help failed."});
}

TEST(PopupMenu, ItemsAndMenuOutliveEachOther) {
  {
    MenuWorld w;
    TMenuItem* help = w.Item("Help1");
    delete help;  // leaves the menu
    ASSERT_EQ(w.menu->Items().size(), 4u);
    EXPECT_EQ(GetMenuItemCount(w.menu->Handle()), 4);
    EXPECT_EQ(ShownAt(w.menu->Handle(), 1).caption, "Visit Website");
    w.Item("StartProtection1")->SetCaption("Stop Protection");
    EXPECT_EQ(ShownAt(w.menu->Handle(), 0).caption, "Stop Protection");
  }
  // The menu goes first: its items still work as plain components.
  TApplication app;
  auto* menu = new TPopupMenu(nullptr);
  TMenuItem item(nullptr);
  menu->Add(&item);
  delete menu;
  EXPECT_EQ(item.Menu(), nullptr);
  item.SetCaption("still fine");
  EXPECT_EQ(item.Caption(), "still fine");
}

TEST(PopupMenu, LayoutErrors) {
  RegisterComponentClasses();
  TApplication app;
  for (const char* bad : {
           "TForm F\n  TPopupMenu m\n    TMenuItem i\n      ImageIndex = \"one\"\n",
           "TForm F\n  TPopupMenu m\n    TMenuItem i\n      Shortcut = 1\n",
           "TForm F\n  TPopupMenu m\n    TImageList l\n",  // a menu holds items only
       }) {
    TForm form(nullptr);
    EXPECT_THROW(ApplyLayout(&form, ParseLayout(bad, "bad"), "bad"), ELayoutError) << bad;
  }
}

} // namespace
