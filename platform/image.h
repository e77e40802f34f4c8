// The picture control.
#pragma once
#include "platform/controls.h"

#include <string>

// A picture from the executable's resources; Transparent keys out the bottom-left pixel's colour.
// The picture is decoded when first drawn (at once when AutoSize needs its size).
class TImage : public TGraphicControl {
public:
  explicit TImage(TComponent* AOwner);
  ~TImage() override;
  void SetPicture(const std::string& resourceName);
  bool Transparent = false;
  bool AutoSize = false;
  bool Proportional = false;
  bool Stretch = false;
  bool SetProperty(const std::string& name, const TPropValue& value) override;

protected:
  void Paint() override;

private:
  void Decode();
  std::string FPicture;  // the stored picture's name, decoded or not yet
  bool FDecoded = false;
  HBITMAP FBitmap = nullptr;
  int FBmpW = 0, FBmpH = 0;
};
