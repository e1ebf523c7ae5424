#include "platform/host/spatial_reference_choice.h"

#include <dlfcn.h>
#include <proj.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/host/korvane_errors.h"
#include "platform/win/codepage.h"

namespace host {

namespace {

constexpr double kGridSpan = 9007199254740990.0;  // 2^53 - 2 grid steps
constexpr std::size_t kLargestTextFile = 1 << 20;

[[noreturn]] void throwUnknownReference(const std::string& srs, const std::string& reason) {
  throw KorvaneError("--srs " + srs + ": " + reason, true);
}

bool isCode(const std::string& srs, std::string& code) {
  std::string text = srs;
  if (text.size() > 5 && std::equal(text.begin(), text.begin() + 5, "EPSG:", [](char a, char b) {
        return std::toupper(static_cast<unsigned char>(a)) == b;
      })) {
    text = text.substr(5);
  }
  if (text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), ::isdigit)) return false;
  code = text;
  return true;
}

std::string readTextFile(const std::string& srs) {
  std::ifstream in(srs, std::ios::binary);
  if (!in) throwUnknownReference(srs, "neither an EPSG code nor a readable file");
  std::ostringstream text;
  text << in.rdbuf();
  std::string content = text.str();
  if (content.size() > kLargestTextFile) throwUnknownReference(srs, "the file is too large for a WKT text");
  if (content.rfind("\xEF\xBB\xBF", 0) == 0) content.erase(0, 3);
  while (!content.empty() && std::isspace(static_cast<unsigned char>(content.back()))) content.pop_back();
  content.erase(0, content.find_first_not_of(" \t\r\n"));
  return content;
}

// PROJ brings some forty libraries with it; loaded only when a reference is
// asked for, it leaves the start of every other command as quick as it was.
struct Proj {
  decltype(&proj_context_create) contextCreate;
  decltype(&proj_context_destroy) contextDestroy;
  decltype(&proj_log_level) logLevel;
  decltype(&proj_create_from_database) createFromDatabase;
  decltype(&proj_create_from_wkt) createFromWkt;
  decltype(&proj_get_type) getType;
  decltype(&proj_as_wkt) asWkt;
  decltype(&proj_destroy) destroy;
};

template <class Function>
void bind(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  if (!function) throw KorvaneError(std::string("PROJ has no function ") + name, false);
}

const Proj& proj() {
  static const Proj loaded = [] {
    void* library = dlopen(GPZEF_PROJ_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!library) throw KorvaneError(std::string("PROJ cannot be loaded: ") + dlerror(), false);
    Proj p;
    bind(library, "proj_context_create", p.contextCreate);
    bind(library, "proj_context_destroy", p.contextDestroy);
    bind(library, "proj_log_level", p.logLevel);
    bind(library, "proj_create_from_database", p.createFromDatabase);
    bind(library, "proj_create_from_wkt", p.createFromWkt);
    bind(library, "proj_get_type", p.getType);
    bind(library, "proj_as_wkt", p.asWkt);
    bind(library, "proj_destroy", p.destroy);
    return p;
  }();
  return loaded;
}

struct ContextDeleter {
  void operator()(PJ_CONTEXT* context) const { proj().contextDestroy(context); }
};
struct ObjectDeleter {
  void operator()(PJ* object) const { proj().destroy(object); }
};

}  // namespace

ReferenceChoice chooseReference(const std::string& srs) {
  ReferenceChoice choice;
  if (srs.empty()) return choice;
  const Proj& p = proj();
  std::unique_ptr<PJ_CONTEXT, ContextDeleter> context(p.contextCreate());
  p.logLevel(context.get(), PJ_LOG_NONE);
  std::string code, wkt;
  std::unique_ptr<PJ, ObjectDeleter> crs;
  if (isCode(srs, code)) {
    crs.reset(p.createFromDatabase(context.get(), "EPSG", code.c_str(), PJ_CATEGORY_CRS, 0, nullptr));
    if (!crs) throwUnknownReference(srs, "no coordinate system has the EPSG code " + code);
  } else {
    wkt = readTextFile(srs);
    crs.reset(p.createFromWkt(context.get(), wkt.c_str(), nullptr, nullptr, nullptr));
    if (!crs) throwUnknownReference(srs, "the file holds no WKT text of a coordinate system");
  }
  PJ_TYPE type = p.getType(crs.get());
  if (type == PJ_TYPE_PROJECTED_CRS) {
    choice.projected = true;
  } else if (type != PJ_TYPE_GEOGRAPHIC_2D_CRS && type != PJ_TYPE_GEOGRAPHIC_3D_CRS) {
    throwUnknownReference(srs, "only geographic and projected coordinate systems are served");
  }
  if (wkt.empty()) {
    const char* options[] = {"MULTILINE=NO", nullptr};
    const char* text = p.asWkt(context.get(), crs.get(), PJ_WKT1_GDAL, options);
    if (!text) throwUnknownReference(srs, "the coordinate system has no WKT 1 text");
    wkt = text;
  }
  choice.text = win::toUtf16(wkt);
  return choice;
}

SpatialReferenceInfo referenceFor(const ReferenceChoice& choice, std::optional<double> resolution,
                                  std::optional<double> xyTolerance, const Extent& extent) {
  SpatialReferenceInfo reference =
      SpatialReferenceInfo::geographic(resolution.value_or(choice.projected ? 0.0001 : 1e-9), xyTolerance);
  if (!choice.text.empty()) reference.text = choice.text;
  if (choice.projected) {
    double side = std::max({extent.xmax - extent.xmin, extent.ymax - extent.ymin, 1.0});
    if (std::isnan(side)) side = 1;
    reference.falseX = std::isnan(extent.xmin) ? 0 : std::floor(extent.xmin - side);
    reference.falseY = std::isnan(extent.ymin) ? 0 : std::floor(extent.ymin - side);
    double span = kGridSpan / reference.xyScale;
    reference.xmin = reference.falseX;
    reference.ymin = reference.falseY;
    reference.xmax = reference.falseX + span;
    reference.ymax = reference.falseY + span;
  }
  return reference;
}

}  // namespace host
