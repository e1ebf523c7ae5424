// The data compressor's field and shape states, made once per run, and the
// column compressors it makes for every block.
#include <cfloat>
#include <cmath>

#include "Compressor/factory.h"
#include "core/exception.h"
#include "core/guid.h"
#include "core/tool_utils.h"
#include "sources/GpZefDataConnWotUtils.h"
#include "sources/compress/GpZefCompressorSetup.h"
#include "sources/compress/GpZefCompressorsInfo.h"
#include "sources/compress/GpZefDataCompressor.h"
#include "sources/compress/GpZefDataCompressorErrors.h"

namespace gpzefcompress {

namespace {

namespace info = gpzef::CompressorsInfo;

// Grid steps the shape compressors reach from the origin.
constexpr double kGridSteps32 = 2147483643.0;           // 2^31 - 5
constexpr double kGridSteps64 = 9223372036854775803.0;  // 2^63 - 5

// Greatest absolute value in the list, 0 for an empty one: {200, -500} gives 500. std::fmax passes
// over a NaN operand, so a NaN distance does not displace a number.
double largestDistance(std::initializer_list<double> distances) {
  double largest = 0;
  for (double d : distances) largest = std::fmax(largest, std::fabs(d));
  return largest;
}

}  // namespace

// The driver is borrowed: the destructor leaves it alone, so it must outlive this object.
CGpZefDataCompressor::CGpZefDataCompressor(gpzef::CGpZefCompressImpl* driver) : driver_(driver) {}

// Compressors and bit stream are given back through their own release(), not with delete.
CGpZefDataCompressor::~CGpZefDataCompressor() {
  releaseCompressors();
  if (bitStream_) bitStream_->release();
}

const gpzefparams::CompressParameters& CGpZefDataCompressor::parametersOf(std::size_t dataset) const {
  return driver_->getDataset(dataset).parameters;
}

// Starts over with one state per physical field, indexed [dataset][field] just as
// createCompressors and the file writer read them. Whatever the vector held before is dropped.
void CGpZefDataCompressor::initFieldStates(FieldStates& fieldStates) {
  fieldStates.assign(driver_->getDatasetCount(), {});
  for (std::size_t d = 0; d < fieldStates.size(); ++d) {
    const gpzefparams::CompressParameters& parameters = parametersOf(d);
    fieldStates[d].resize(parameters.getPhysicalFieldCount());
    for (std::size_t g = 0; g < parameters.getPhysicalFieldCount(); ++g) {
      const gpzefparams::PhysicalField& field = parameters.getPhysicalField(g);
      FieldState& state = fieldStates[d][g];
      state.valueRanges.assign(field.getLogicalFieldCount(), DoubleRange{});
      const gpzefparams::Compressor& compressor = field.getCompressor();
      // zvalue counts only when zflag is on; without the flag nullValue keeps its default.
      if (compressor.get_param("zflag", false))
        state.nullValue = {true, compressor.get_param("zvalue", decore::str_t())};
      // The first logical field alone decides whether this is a raster. The count test has to come
      // first, since a field without logical fields has no element 0.
      if (field.getLogicalFieldCount() > 0 && field.getLogicalField(0).getType() == gpzefparams::kFieldRaster) {
        const gpzef::ConnectedTable& table = driver_->getDataset(d).table;
        gpzef::RefPtr<gpzef::IResultRasterDescription> raster =
            gpzef::describeRaster(*table.connection, table.tableName);
        // Copied while `raster` still holds the source of the description; when none is reported,
        // the state keeps its default.
        if (const gpzef::RasterFieldInfo* described = raster->getRasterFieldInfo())
          state.rasterDescription = *described;
      }
    }
  }
}

void CGpZefDataCompressor::initShapeStates(std::size_t blockCount, ShapeStates& shapeStates) {
  // An inside-out box: every minimum is DBL_MAX and every maximum -DBL_MAX, so the first shape
  // merged by min and max sets all bounds. kEmpty marks a block that no shape has touched.
  decore::bbox_t noShapes;
  noShapes.state = decore::bbox_t::kEmpty;
  noShapes.xmin = noShapes.ymin = noShapes.zmin = noShapes.mmin = DBL_MAX;
  noShapes.xmax = noShapes.ymax = noShapes.zmax = noShapes.mmax = -DBL_MAX;
  shapeStates.assign(driver_->getDatasetCount(), {});
  for (std::size_t d = 0; d < shapeStates.size(); ++d) {
    ShapeState& state = shapeStates[d];
    state.blockExtents.assign(blockCount, noShapes);
    for (std::size_t g = 0; g < parametersOf(d).getPhysicalFieldCount(); ++g) {
      const gpzefparams::PhysicalField& field = parametersOf(d).getPhysicalField(g);
      for (std::size_t j = 0; j < field.getLogicalFieldCount(); ++j) {
        if (field.getLogicalField(j).getType() != gpzefparams::kFieldShape) continue;
        const gpzefparams::Compressor& p = field.getCompressor();
        // kNoGrid stands for "not configured". The origins must be read before computeGrid, which
        // replaces only those still equal to kNoGrid.
        state.originX = p.get_param("shiftx", kNoGrid);
        state.originY = p.get_param("shifty", kNoGrid);
        state.originZ = p.get_param("shiftz", kNoGrid);
        // Kept in locals because computeGrid overwrites both grid sizes in the state;
        // chooseGridSize below needs the configured and the computed size side by side.
        const double configuredXY = p.get_param("gridsize", kNoGrid);
        const double configuredZ = p.get_param("gridsizez", kNoGrid);
        state.gridSize = configuredXY;
        state.gridSizeZ = configuredZ;
        computeGrid(d, state, info::isShape64Compressor(p.getGuid()));
        const bool locked = p.get_param("gridsizeislocked", false);
        state.gridSize = chooseGridSize(configuredXY, state.gridSize, kLeastGridSize, locked);
        state.gridSizeZ = chooseGridSize(configuredZ, state.gridSizeZ, kLeastGridSizeZ, locked);
        state.shapeType = readShapeType(d);
      }
    }
  }
}

// Fills the origins left open from the extent's minimum corner and sets the step so that the
// farthest bound lies `steps` grid steps from the origin. For x 100..300 and y 50..90 with no
// configured origin the distances are 200, 0, 40 and 0, so d is 200 and the 32-bit step is 200 /
// 2147483643, about 9.3e-8.
void CGpZefDataCompressor::computeGrid(std::size_t dataset, ShapeState& state, bool is64) {
  const gpzef::ConnectedTable& table = driver_->getDataset(dataset).table;
  try {
    state.extent = gpzef::describeGeometry(*table.connection, table.tableName)->getExtent();
  } catch (const gpzef_utils::OperationCancelledException&) {
    // Has to be caught ahead of the catch-all, which would otherwise turn a cancel into a default
    // grid and let the run go on.
    throw;
  } catch (...) {
    // Without a geometry description the run continues on the least grid sizes. Configured origins
    // are kept, the others become 0, and the extent stays as it was.
    for (double* origin : {&state.originX, &state.originY, &state.originZ}) {
      if (*origin == kNoGrid) *origin = 0.0;
    }
    state.gridSize = kLeastGridSize;
    state.gridSizeZ = kLeastGridSizeZ;
    return;
  }
  const decore::bbox_t& box = state.extent;
  if (state.originX == kNoGrid) state.originX = box.xmin;
  if (state.originY == kNoGrid) state.originY = box.ymin;
  if (state.originZ == kNoGrid) state.originZ = box.zmin;
  // Both ends of each axis are measured, because a configured origin may lie inside the box or
  // beyond it: origin 0 with x -500..200 gives 500, not 200. X and Y share one step, so the longer
  // axis sets it.
  const double d = largestDistance(
      {box.xmax - state.originX, box.xmin - state.originX, box.ymax - state.originY, box.ymin - state.originY});
  const double dz = largestDistance({box.zmax - state.originZ, box.zmin - state.originZ});
  const double steps = is64 ? kGridSteps64 : kGridSteps32;
  // A single point that is its own origin gives a step of 0 here; the caller passes the result
  // through chooseGridSize together with the least size.
  state.gridSize = d / steps;
  state.gridSizeZ = dz / steps;
}

// Asks for the description anew and, unlike computeGrid, lets a failure reach the caller.
std::int32_t CGpZefDataCompressor::readShapeType(std::size_t dataset) {
  const gpzef::ConnectedTable& table = driver_->getDataset(dataset).table;
  return gpzef::describeGeometry(*table.connection, table.tableName)->getShapeType();
}

void CGpZefDataCompressor::createBitStream(std::uint32_t version) {
  // The member owns one stream at a time, so the previous one is released before its pointer is
  // overwritten.
  if (bitStream_) bitStream_->release();
  bitStream_ = zefdb_utils::createBufStream(zefdb_utils::layoutOfFormatVersion(version));
}

// Each slot is set to null after its release, so a second call does nothing. Slots that never got
// a compressor are null already.
void CGpZefDataCompressor::releaseCompressors() {
  for (auto& row : compressors_) {
    for (zefdb_utils::IVekCompressor*& compressor : row) {
      if (compressor) compressor->release();
      compressor = nullptr;
    }
  }
}

void CGpZefDataCompressor::createCompressors(const FieldStates& fieldStates, const ShapeStates& shapeStates) {
  // Must precede the assign below, which would drop the raw pointers without releasing them.
  releaseCompressors();
  compressors_.assign(driver_->getDatasetCount(), {});
  for (std::size_t d = 0; d < compressors_.size(); ++d) {
    const gpzefparams::CompressParameters& parameters = parametersOf(d);
    // Null slots keep releaseCompressors valid if an exception ends the loop halfway.
    compressors_[d].assign(parameters.getPhysicalFieldCount(), nullptr);
    for (std::size_t g = 0; g < parameters.getPhysicalFieldCount(); ++g) {
      const gpzefparams::PhysicalField& field = parameters.getPhysicalField(g);
      const GUID& guid = field.getCompressor().getGuid();
      try {
        zefdb_utils::IVekCompressor* compressor = zefdb_utils::createCompressor(guid);
        if (!compressor) {
          utils::Guid id(guid);
          data_fault::compressorNotFound(field.getLogicalField(0).getName(),
                                         id.isNull() ? decore::str_t(u"NULL") : id.toString());
        }
        // Stored before the setup, so that a compressor whose setup throws is still owned and gets
        // released later.
        compressors_[d][g] = compressor;
        setupParameters(*compressor->getParamSet(), guid, field, fieldStates[d][g], shapeStates[d]);
      } catch (const decore::RootException&) {
        // Errors that already carry their own text pass unchanged; other exceptions are reported
        // under the field group's name.
        throw;
      } catch (...) {
        data_fault::unknownSetupError(getFieldGroupName(d, g));
      }
    }
  }
}

decore::str_t CGpZefDataCompressor::getFieldGroupName(std::size_t dataset, std::size_t field) const {
  // The qualification is needed: inside this member the plain name finds the member itself and
  // hides the namespace function.
  return gpzefcompress::getFieldGroupName(parametersOf(dataset).getPhysicalField(field));
}

}  // namespace gpzefcompress
