// Text controls: the one-line edit, the drop-down list, the memo.
#pragma once
#include "platform/controls.h"

#include <memory>
#include <string>
#include <vector>

class TsEdit : public TWinControl {
public:
  explicit TsEdit(TComponent* AOwner);
  std::string Text() const;
  void SetText(const std::string& s);
  char PasswordChar = 0;
  TNotifyEvent OnEnter;
  void CommandNotify(WORD code) override;
  bool SetProperty(const std::string& name, const TPropValue& value) override;

protected:
  void CreateParams(TCreateParams& p) override;
  void HandleCreated() override;
};

// A drop-down list: Text is the selected item's text, or empty with nothing selected.
class TsComboBox : public TWinControl {
public:
  explicit TsComboBox(TComponent* AOwner);
  ~TsComboBox() override;
  TStrings& Items() { return *FItems; }
  int ItemIndex() const;
  void SetItemIndex(int index);
  std::string Text() const;
  bool SetProperty(const std::string& name, const TPropValue& value) override;
  void SetBounds(int left, int top, int width, int height) override;

protected:
  void CreateParams(TCreateParams& p) override;
  void HandleCreated() override;

private:
  std::unique_ptr<TStrings> FItems;
  std::vector<std::string> FStoredItems;
  int FStoredIndex = -1;
};

// A multi-line text; its lines are kept in memory and shown in the window when it is visible.
class TMemo : public TWinControl {
public:
  explicit TMemo(TComponent* AOwner);
  TStrings& Lines() { return FLines; }
  void SetVisible(bool v) override;
  bool SetProperty(const std::string& name, const TPropValue& value) override;

protected:
  void CreateParams(TCreateParams& p) override;

private:
  TStringList FLines;
};
