#include "platform/host/coordinate_grid.h"

#include <charconv>
#include <cmath>

namespace host {

namespace {

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr double kExactIntegers = 9007199254740992.0;  // 2^53

// m / 10^decimals as decimal text: 739867, 4 -> "73.9867"; 5, 3 -> "0.005".
void appendScaled(std::string& out, double mantissa, int decimals) {
  char digits[32];
  auto end = std::to_chars(digits, digits + sizeof digits, static_cast<long long>(std::fabs(mantissa))).ptr;
  std::string_view text(digits, end - digits);
  if (mantissa < 0) out += '-';
  if (decimals == 0) {
    out.append(text);
    return;
  }
  if (static_cast<int>(text.size()) <= decimals) {
    out += "0.";
    out.append(decimals - text.size(), '0');
    out.append(text);
    return;
  }
  out.append(text.substr(0, text.size() - decimals));
  out += '.';
  out.append(text.substr(text.size() - decimals));
}

}  // namespace

double Axis::snap(double value) const {
  if (std::isnan(value)) return value;
  return origin + std::nearbyint((value - origin) * scale) / scale;
}

void Axis::append(std::string& out, double value) const {
  double cell = std::nearbyint((value - origin) * scale);
  for (int decimals = 0; decimals < static_cast<int>(std::size(kPowersOfTen)); ++decimals) {
    double mantissa = std::nearbyint(value * kPowersOfTen[decimals]);
    if (!(std::fabs(mantissa) < kExactIntegers)) break;
    double candidate = mantissa / kPowersOfTen[decimals];
    if (std::nearbyint((candidate - origin) * scale) == cell) {
      appendScaled(out, mantissa == 0 ? 0 : mantissa, decimals);
      return;
    }
  }
  char text[32];
  out.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

CoordinateGrid CoordinateGrid::of(const SpatialReferenceInfo& reference) {
  return {{reference.falseX, reference.xyScale},
          {reference.falseY, reference.xyScale},
          {reference.falseZ, reference.zScale},
          {reference.falseM, reference.mScale}};
}

}  // namespace host
