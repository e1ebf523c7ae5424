// What the compression pipeline's tests and its benchmark share: the
// compression parameters a table's description gives, a container's records
// read back through the independent reader, and those records held against
// the rows the host stand-in stores.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/variant.h"
#include "platform/host/korvane.h"
#include "sources/GpZefDataConnWotUtils.h"
#include "sources/compress/GpZefCompressionParams.h"

namespace testsupport {

// The table's fields in order, each a physical field of its own with the
// registry's default compressor at 2304 (nullability, width and raster kind
// from the description), and the shape field's grid the source's own
// resolution (a 64-bit compressor where the data needs it), as the tools'
// parameter selection leaves them for a table it does not analyse.
gpzefparams::CompressParameters describedParameters(const gpzef::ConnectedTable& table);

// A container's records in container order, each the values of its logical
// fields, and the grid of its shape field.
struct ContainerRows {
  std::vector<std::u16string> names;
  std::vector<std::vector<decore::gis_variant_t>> rows;
  std::vector<std::uint32_t> blockRecordCounts;
  double gridSize = 0;
  double gridSizeZ = 0;
};
// The index file beside the main file is read when it is there.
ContainerRows readContainerRows(const std::filesystem::path& main);

// The first `limit` differences between the records and the dataset's rows,
// each record held against the row of its object ID: coordinates within
// half a grid cell, every other value equal, and no row left out. Empty
// when they agree.
std::vector<std::string> hostRowDifferences(const std::shared_ptr<host::Korvane>& korvane,
                                            const host::DatasetInfo& dataset, const ContainerRows& container,
                                            std::size_t limit = 20);

}  // namespace testsupport
