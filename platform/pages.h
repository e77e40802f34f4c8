// Controls that hold others: the group box, and the page control with its sheets.
#pragma once
#include "platform/controls.h"

#include <string>
#include <vector>

// A frame with a caption on its top edge, centred or at the right as the layout says.
class TsGroupBox : public TWinControl {
public:
  explicit TsGroupBox(TComponent* AOwner);
  TAlignment CaptionAlignment = taLeftJustify;
  bool SetProperty(const std::string& name, const TPropValue& value) override;

protected:
  void PaintWindow(HDC dc) override;
};

class TsPageControl;

class TsTabSheet : public TWinControl {
public:
  explicit TsTabSheet(TComponent* AOwner);
  ~TsTabSheet() override;
  TsPageControl* PageControl() const { return FPageControl; }
  // The sheet's place among the pages; setting it moves the sheet's tab, without selecting it.
  int PageIndex() const;
  void SetPageIndex(int index);
  void SetCaption(const std::string& s) override;
  bool SetProperty(const std::string& name, const TPropValue& value) override;

private:
  friend class TsPageControl;
  TsPageControl* FPageControl = nullptr;
};

class TsPageControl : public TWinControl {
public:
  explicit TsPageControl(TComponent* AOwner);
  ~TsPageControl() override;
  int PageCount() const { return static_cast<int>(FPages.size()); }
  TsTabSheet* Pages(int index) const { return FPages.at(index); }
  TsTabSheet* ActivePage() const { return FActive; }
  void SetActivePage(TsTabSheet* page);
  // The selected tab; setting it selects that tab and shows its page.
  int TabIndex() const;
  void SetTabIndex(int index);
  bool MultiLine = false;
  // The tab captions in their order on screen.
  std::vector<std::string> TabCaptions() const;

  bool AdoptChild(TComponent* child) override;
  LRESULT Notify(NMHDR* hdr) override;
  bool SetProperty(const std::string& name, const TPropValue& value) override;
  void SetBounds(int left, int top, int width, int height) override;
  void Loaded() override;

protected:
  void CreateParams(TCreateParams& p) override;
  void HandleCreated() override;

private:
  friend class TsTabSheet;
  void RebuildTabs();
  void LayoutPages();
  void RemovePage(TsTabSheet* page);
  std::vector<TsTabSheet*> FPages;
  TsTabSheet* FActive = nullptr;
};
