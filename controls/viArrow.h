// A windowless straight arrow: a shaft between two corners or edge points of the control and a
// filled triangular head at its start, its end or both, all in the control's Color.
#pragma once
#include "controls/published.h"
#include "platform/controls.h"

#include <cstdint>

enum TArrowPosition : uint8_t { apLeft, apRight, apBoth };
enum TArrowDirection : uint8_t { adTopToTop, adTopToBottom, adBottomToTop, adBottomToBottom,
                                 adLeftToLeft, adRightToRight };

class TviArrow : public TGraphicControl {
public:
  explicit TviArrow(TComponent* AOwner);

  // Width of the shaft's pen in pixels; 0 is ignored. Every other value repaints.
  uint16_t LineWidth() const { return FLineWidth; }
  void SetLineWidth(uint16_t v);
  // Width of the head as a multiple of LineWidth; 0 is ignored.
  uint16_t ThicknessRate() const { return FThicknessRate; }
  void SetThicknessRate(uint16_t v);
  // Length of the head as a multiple of its width; 0 is ignored.
  uint16_t HeadLengthRate() const { return FHeadLengthRate; }
  void SetHeadLengthRate(uint16_t v);
  TArrowPosition ArrowPosition() const { return FArrowPosition; }
  void SetArrowPosition(TArrowPosition v);
  TArrowDirection ArrowDirection() const { return FArrowDirection; }
  void SetArrowDirection(TArrowDirection v);

  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  void MouseEnter() override;
  void MouseLeave() override;

  // Cursor and the help properties, kept as the layout gives them.
  TPublishedHelp Published;

  bool SetProperty(const std::string& name, const TPropValue& value) override;

protected:
  void Paint() override;
  // Draws the shaft from StartPoint to EndPoint and one head with its tip at TipPoint, its back
  // corners lying along the shaft (towards the end for a start head, HeadAtEnd false).
  virtual void DrawArrow(TPoint StartPoint, TPoint EndPoint, TPoint TipPoint, bool HeadAtEnd);

  // The head triangle of the latest DrawArrow, tip first.
  TPoint FHeadPoints[3] = {};

private:
  uint16_t FLineWidth = 1;
  uint16_t FThicknessRate = 10;
  uint16_t FHeadLengthRate = 2;
  TArrowPosition FArrowPosition = apBoth;
  TArrowDirection FArrowDirection = adTopToBottom;
};

// The same arrow, with its horizontal and vertical shafts on the middle line of the control.
class TviArrowEx : public TviArrow {
public:
  using TviArrow::TviArrow;

protected:
  void DrawArrow(TPoint StartPoint, TPoint EndPoint, TPoint TipPoint, bool HeadAtEnd) override;
};
