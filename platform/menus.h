// Popup menus with their items, pictures from an image list, and the menu shown at a point.
#pragma once
#include "platform/classes.h"

#include <windows.h>
#include <string>
#include <vector>

class TImageList;
class TPopupMenu;

class TMenuItem : public TComponent {
public:
  explicit TMenuItem(TComponent* AOwner);
  ~TMenuItem() override;

  // A caption of "-" makes the item a separator.
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& s);
  // The picture's index in the menu's image list; -1 for none.
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int i);
  bool IsSeparator() const { return FCaption == "-"; }

  // Choosing the item from code: runs OnClick to its end, synchronously. Errors go to the
  // caller.
  void Click();
  TNotifyEvent OnClick;

  TPopupMenu* Menu() const { return FMenu; }
  UINT Command() const { return FCommand; }

  bool SetProperty(const std::string& name, const TPropValue& value) override;

private:
  friend class TPopupMenu;
  TPopupMenu* FMenu = nullptr;
  std::string FCaption;
  int FImageIndex = -1;
  UINT FCommand;
};

class TPopupMenu : public TComponent {
public:
  explicit TPopupMenu(TComponent* AOwner);
  ~TPopupMenu() override;

  // Items in the order they were added.
  const std::vector<TMenuItem*>& Items() const { return FItems; }
  void Add(TMenuItem* item);
  void Remove(TMenuItem* item);
  // A menu item declared inside the menu in a layout joins its items.
  bool AdoptChild(TComponent* child) override;

  TImageList* Images() const { return FImages; }
  void SetImages(TImageList* images);

  // Shows the menu at a screen point and waits for the choice; the chosen item's OnClick runs
  // through the framework's error handling. Brings the program to the foreground first, as a
  // menu opened from the notification area must be.
  void Popup(int x, int y);
  // The live menu; its items follow the captions and pictures set on the items.
  HMENU Handle() const { return FMenu; }
  // The window that owns the menu while it is shown.
  HWND OwnerWindow();

  bool SetProperty(const std::string& name, const TPropValue& value) override;

private:
  friend class TMenuItem;
  void UpdateItem(TMenuItem* item);
  int PositionOf(const TMenuItem* item) const;

  HMENU FMenu;
  HWND FOwner = nullptr;
  TImageList* FImages = nullptr;
  std::vector<TMenuItem*> FItems;
};
