#include "controls/viArrow.h"

#include "controls/XColorMath.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

uint16_t WordProp(const TPropValue& v) {
  long long n = v.AsInt();
  if (n < 0 || n > 65535) throw EPropertyError("value out of range");
  return static_cast<uint16_t>(n);
}

// Coordinate plus offset without overflow, for heads far larger than any control.
LONG Offset(LONG c, int d) {
  long long v = static_cast<long long>(c) + d;
  return static_cast<LONG>(v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : v));
}

// How far beyond the control a polygon handed to the drawing layer may reach. The system's
// polygon filling takes time in proportion to the polygon's size, so a head that reaches
// millions of pixels away is cut here; so far out the cut edges change no pixel inside.
constexpr double kDrawReach = 32768;

// The polygon cut to the rectangle [left, right] x [top, bottom] (one pass per side), in
// order. A polygon that lies inside comes back point for point.
std::vector<TPoint> ClipPolygon(const TPoint* points, int count, double left, double top,
                                double right, double bottom) {
  struct P { double x, y; };
  std::vector<P> poly;
  for (int i = 0; i < count; ++i) poly.push_back({double(points[i].x), double(points[i].y)});
  auto pass = [&](auto inside, auto cut) {
    std::vector<P> out;
    for (size_t i = 0; i < poly.size(); ++i) {
      P cur = poly[i], prev = poly[(i + poly.size() - 1) % poly.size()];
      if (inside(cur)) {
        if (!inside(prev)) out.push_back(cut(prev, cur));
        out.push_back(cur);
      } else if (inside(prev)) {
        out.push_back(cut(prev, cur));
      }
    }
    poly = std::move(out);
  };
  auto atX = [](double x) {
    return [x](P a, P b) { return P{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)}; };
  };
  auto atY = [](double y) {
    return [y](P a, P b) { return P{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y}; };
  };
  pass([&](P p) { return p.x >= left; }, atX(left));
  pass([&](P p) { return p.x <= right; }, atX(right));
  pass([&](P p) { return p.y >= top; }, atY(top));
  pass([&](P p) { return p.y <= bottom; }, atY(bottom));
  std::vector<TPoint> result;
  for (const P& p : poly)
    result.push_back({static_cast<LONG>(std::lround(p.x)), static_cast<LONG>(std::lround(p.y))});
  return result;
}

} // namespace

TviArrow::TviArrow(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetWidth(100);
  SetHeight(60);
  SetColor(clBlack);
}

void TviArrow::SetLineWidth(uint16_t v) {
  if (v == 0) return;
  FLineWidth = v;
  Invalidate();
}

void TviArrow::SetThicknessRate(uint16_t v) {
  if (v == 0) return;
  FThicknessRate = v;
  Invalidate();
}

void TviArrow::SetHeadLengthRate(uint16_t v) {
  if (v == 0) return;
  FHeadLengthRate = v;
  Invalidate();
}

void TviArrow::SetArrowPosition(TArrowPosition v) {
  FArrowPosition = v;
  Invalidate();
}

void TviArrow::SetArrowDirection(TArrowDirection v) {
  FArrowDirection = v;
  Invalidate();
}

void TviArrow::MouseEnter() {
  if (OnMouseEnter) OnMouseEnter(this);
}

void TviArrow::MouseLeave() {
  if (OnMouseLeave) OnMouseLeave(this);
}

bool TviArrow::SetProperty(const std::string& name, const TPropValue& v) {
  if (name == "LineWidth") {
    SetLineWidth(WordProp(v));
  } else if (name == "ThicknessRate") {
    SetThicknessRate(WordProp(v));
  } else if (name == "HeadLengthRate") {
    SetHeadLengthRate(WordProp(v));
  } else if (name == "ArrowPosition") {
    SetArrowPosition(
        static_cast<TArrowPosition>(IdentToOrdinal(v, {"apLeft", "apRight", "apBoth"})));
  } else if (name == "ArrowDirection") {
    SetArrowDirection(static_cast<TArrowDirection>(
        IdentToOrdinal(v, {"adTopToTop", "adTopToBottom", "adBottomToTop", "adBottomToBottom",
                           "adLeftToLeft", "adRightToRight"})));
  } else if (name == "Left" || name == "Top" || name == "Width" || name == "Height" ||
             name == "Color" || name == "Align" || name == "ShowHint" || name == "Hint" ||
             name == "Name" || name == "Tag") {
    // The arrow publishes only these of the framework's properties (no Visible, Enabled,
    // ParentColor or font).
    return TGraphicControl::SetProperty(name, v);
  } else {
    return Published.SetProperty(*this, name, v);
  }
  return true;
}

void TviArrow::Paint() {
  TGraphicControl::Paint();
  RECT r = ClientRect();
  TPoint s, e;
  switch (FArrowDirection) {
    case adTopToTop: s = {r.left, r.top}; e = {r.right, r.top}; break;
    case adTopToBottom: s = {r.left, r.top}; e = {r.right, r.bottom}; break;
    case adBottomToTop: s = {r.left, r.bottom}; e = {r.right, r.top}; break;
    case adBottomToBottom: s = {r.left, r.bottom}; e = {r.right, r.bottom}; break;
    case adLeftToLeft: s = {r.left, r.top}; e = {r.left, r.bottom}; break;
    case adRightToRight: s = {r.right, r.top}; e = {r.right, r.bottom}; break;
    default: return;
  }
  if (FArrowPosition > apBoth) return;
  if (FArrowPosition == apLeft || FArrowPosition == apBoth) DrawArrow(s, e, s, false);
  if (FArrowPosition == apRight || FArrowPosition == apBoth) DrawArrow(s, e, e, true);
}

void TviArrow::DrawArrow(TPoint a, TPoint b, TPoint c, bool headAtEnd) {
  // The edge directions keep the shaft on the control's last column or row; the tip stays on
  // the edge line itself.
  if (FArrowDirection == adRightToRight) {
    a.x -= 1;
    b.x -= 1;
  } else if (FArrowDirection == adBottomToBottom) {
    a.y -= 1;
    b.y -= 1;
  }
  // Formed in 64 bits: the product of two words may exceed the int range.
  double w = static_cast<double>(static_cast<long long>(FLineWidth) * FThicknessRate);
  double l = FHeadLengthRate * w;
  double d = std::sqrt(w * w / 4 + l * l);
  double theta = a.x == b.x ? std::numbers::pi / 2
                            : std::atan(static_cast<double>(b.y - a.y) / (b.x - a.x));
  double half = std::atan(w / l / 2);
  if (headAtEnd) theta -= std::numbers::pi;

  FHeadPoints[0] = c;
  FHeadPoints[1] = {Offset(c.x, RoundEven(d * std::cos(theta + half))),
                    Offset(c.y, RoundEven(d * std::sin(theta + half)))};
  FHeadPoints[2] = {Offset(c.x, RoundEven(d * std::cos(theta - half))),
                    Offset(c.y, RoundEven(d * std::sin(theta - half)))};

  // A pen wider than twice the control's diagonal covers the whole control from any point of
  // the shaft, like any wider one; the system takes longer over wider pens.
  const double diagonal = std::hypot(static_cast<double>(Width()), static_cast<double>(Height()));
  const int pen = static_cast<int>(std::min<double>(FLineWidth, 2 * diagonal + 4));
  const double reach = kDrawReach + pen;
  std::vector<TPoint> head = ClipPolygon(FHeadPoints, 3, -reach, -reach, Width() + reach,
                                         Height() + reach);

  TCanvas& canvas = Canvas();
  canvas.Pen().Width = pen;
  canvas.Pen().Color = Color();
  canvas.MoveTo(a.x, a.y);
  canvas.LineTo(b.x, b.y);
  canvas.Brush().Color = Color();
  if (!head.empty()) canvas.Polygon(head.data(), static_cast<int>(head.size()));
}

void TviArrowEx::DrawArrow(TPoint a, TPoint b, TPoint c, bool headAtEnd) {
  int m = Height() / 2;
  int n = Width() / 2;
  switch (ArrowDirection()) {
    case adTopToTop:
    case adBottomToBottom:
      a.y = b.y = c.y = m;
      break;
    case adLeftToLeft:
    case adRightToRight:
      a.x = b.x = c.x = n;
      break;
    default:
      break;
  }
  TviArrow::DrawArrow(a, b, c, headAtEnd);
}
