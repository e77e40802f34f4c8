/*
 * Shows a picture resource and puts off decoding it: setting a name checks that the resource
 * exists and drops the old bitmap, and the next paint decodes the new one. AutoSize forces the
 * decoding at once. The control owns the bitmap handle and deletes it on replacement and
 * destruction.
 */
#include "platform/image.h"
#include "platform/pictures.h"

#include <algorithm>

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner) {
  FWidth = 105;
  FHeight = 105;
}

TImage::~TImage() {
  if (FBitmap) DeleteObject(FBitmap);
}

void TImage::SetPicture(const std::string& resourceName) {
  if (!PictureResourceExists(resourceName))
    throw EPropertyError("no picture resource " + resourceName);
  if (FBitmap) DeleteObject(FBitmap);
  FBitmap = nullptr;
  FPicture = resourceName;
  FDecoded = false;
  if (AutoSize) {
    Decode();
    if (!FBitmap) throw EPropertyError("picture resource " + resourceName + " cannot be read");
    SetBounds(FLeft, FTop, FBmpW, FBmpH);
  }
  Invalidate();
}

void TImage::Decode() {
  if (FDecoded || FPicture.empty()) return;
  // Set before the attempt, so a picture that fails to load is not tried again at every paint.
  FDecoded = true;
  FBitmap = LoadPictureResource(FPicture, Transparent, &FBmpW, &FBmpH);
}

void TImage::Paint() {
  Decode();
  if (!FBitmap) return;
  int w = FBmpW, h = FBmpH;
  if (Stretch || (Proportional && (w > FWidth || h > FHeight))) {
    // The smaller ratio keeps the whole picture inside: 200x100 in a 100x100 control gives 0.5, so
    // 100x50.
    double s = std::min(double(FWidth) / w, double(FHeight) / h);
    w = Stretch && !Proportional ? FWidth : int(w * s);
    h = Stretch && !Proportional ? FHeight : int(h * s);
  }
  DrawPicture(Canvas().Handle(), FBitmap, 0, 0, FBmpW, FBmpH, w, h);
}

bool TImage::SetProperty(const std::string& name, const TPropValue& v) {
  if (name == "Picture") SetPicture(v.AsString());
  else if (name == "Transparent") Transparent = v.AsBool();
  else if (name == "AutoSize") AutoSize = v.AsBool();
  else if (name == "Proportional") Proportional = v.AsBool();
  else if (name == "Stretch") Stretch = v.AsBool();
  else return TGraphicControl::SetProperty(name, v);
  return true;
}
