/*
 * Writes the finished output: first the physical fields, then the logical fields with the block
 * extents of shapes, and last the compressed bytes of each block, read back from the temporary
 * store. write() runs these steps in a fixed order on one writer and aborts that writer if any of
 * them throws. The passes walk datasets, physical fields and logical fields in the same nested
 * order, so the running indices they count agree with each other and with the store's field
 * numbers.
 */
#include "sources/compress/GpZefFileWriter.h"

#include <cfloat>
#include <cmath>
#include <vector>

#include "core/exception.h"
#include "core/tool_utils.h"
#include "sources/compress/GpZefCompressUtils.h"
#include "sources/compress/GpZefCompressorsInfo.h"
#include "sources/compress/GpZefFileWriterErrors.h"
#include "sources/compress/GpZefFormatterSetup.h"

namespace gpzefcompress {

namespace {

namespace info = gpzef::CompressorsInfo;

// The value size declared for a physical field whose logical fields have no
// width limit.
constexpr std::int64_t kUnboundedValueSize = 2147483647;
constexpr std::int32_t kUnboundedValueSizeDeclared = 256;

// Lets unique_ptr hand the writer back through release() on every way out of write(), exceptions
// included.
struct ReleaseWriter {
  void operator()(zefdb_utils::IZEFFileWriter* writer) const { writer->release(); }
};

// A block without shapes keeps the kEmpty state from initShapeStates and is caught by the first
// test. The others catch an undefined box, a NaN xmin and a box whose x and y minimums are both
// -DBL_MAX.
bool hasNoExtent(const decore::bbox_t& box) {
  return box.state == decore::bbox_t::kEmpty || box.state == decore::bbox_t::kUndefined || std::isnan(box.xmin) ||
         (box.xmin == -DBL_MAX && box.ymin == -DBL_MAX);
}

}  // namespace

std::uint32_t getCodePageWord() {
  // The stored units are WCHAR, UTF-16 here, whatever wchar_t is.
  static_assert(sizeof(WCHAR) == 2);
  return isBigEndian() ? 767 : 1023;
}

void CGpZefFileWriter::write(CGpZefTempFile& store, const BlockList& blocks, const FieldStates& fieldStates,
                             const ShapeStates& shapeStates) {
  // The first dataset's version holds for the whole file, so there must be at least one dataset.
  const std::uint32_t version = driver_->getDataset(0).parameters.getVersion();
  // Checked before a writer exists, so a cancel at this point has nothing to abort.
  driver_->checkCancel();
  // Borrowed for writeBlocks, which reads the mini-blocks through it.
  store_ = &store;
  std::unique_ptr<zefdb_utils::IZEFFileWriter, ReleaseWriter> writer(zefdb_utils::createZEFFileWriter());
  if (!writer) writer_fault::cannotCreateWriter();
  try {
    writer->open(driver_->getOutputPath(), false);
    writer->setVersion(version);
    writer->setCodePage(getCodePageWord());
    writeFields(version, fieldStates, shapeStates, blocks, *writer);
    driver_->setProgress(90.0);
    writeBlocks(blocks, *writer);
    // Closing stays inside the try block, so a failure here aborts the writer as well.
    writer->close();
  } catch (const char* text) {
    // Each handler aborts before it reports or rethrows. A thrown plain text is wrapped in a
    // writing error, whereas library exceptions and cancels go on with their type intact, so the
    // caller can tell them apart.
    writer->abort();
    writer_fault::writingError(text);
  } catch (const decore::RootException&) {
    writer->abort();
    throw;
  } catch (const gpzef_utils::OperationCancelledException&) {
    writer->abort();
    throw;
  } catch (...) {
    writer->abort();
    writer_fault::unknownWritingError();
  }
}

void CGpZefFileWriter::writeFields(std::uint32_t version, const FieldStates& fieldStates,
                                   const ShapeStates& shapeStates, const BlockList& blocks,
                                   zefdb_utils::IZEFFileWriter& writer) {
  // The writer is told the totals before any field is added, so they are counted in advance. Two
  // datasets with groups of 1 and 3 fields and of 2 fields give 3 physical and 6 logical fields.
  int physical = 0, logical = 0;
  for (std::size_t d = 0; d < driver_->getDatasetCount(); ++d) {
    const gpzefparams::CompressParameters& parameters = driver_->getDataset(d).parameters;
    physical += static_cast<int>(parameters.getPhysicalFieldCount());
    for (std::size_t g = 0; g < parameters.getPhysicalFieldCount(); ++g) {
      logical += static_cast<int>(parameters.getPhysicalField(g).getLogicalFieldCount());
    }
  }
  // The first pass also counts the shape fields, because the second must announce the number of
  // extents before it adds any.
  int shapes = writePhysicalFields(physical, version, fieldStates, shapeStates, writer);
  writeLogicalFields(logical, shapes, version, fieldStates, shapeStates, blocks, writer);
}

int CGpZefFileWriter::writePhysicalFields(int count, std::uint32_t version, const FieldStates& fieldStates,
                                          const ShapeStates& shapeStates, zefdb_utils::IZEFFileWriter& writer) {
  writer.setPhysFieldCount(count);
  int shapes = 0;
  for (std::size_t d = 0; d < driver_->getDatasetCount(); ++d) {
    const gpzefparams::CompressParameters& parameters = driver_->getDataset(d).parameters;
    for (std::size_t g = 0; g < parameters.getPhysicalFieldCount(); ++g) {
      const gpzefparams::PhysicalField& field = parameters.getPhysicalField(g);
      const GUID& guid = field.getCompressor().getGuid();
      try {
        // The formatters in this pass serve only to find the value size, which runs through the
        // configureFormatter calls of the group; they are dropped afterwards and made again for
        // the logical fields.
        std::int64_t size = 0;
        for (std::size_t j = 0; j < field.getLogicalFieldCount(); ++j) {
          FormatterPtr formatter = createFieldFormatter(version, field.getLogicalField(j), guid);
          configureFormatter(*formatter, field, j, fieldStates[d][g], shapeStates[d], size);
          if (field.getLogicalField(j).getType() == gpzefparams::kFieldShape) ++shapes;
        }
        // Only the exact value 2147483647 is replaced, by 256; a size of 18 is declared as 18.
        const std::int32_t valueSize =
            size == kUnboundedValueSize ? kUnboundedValueSizeDeclared : static_cast<std::int32_t>(size);
        writer.addPhysField({guid, valueSize});
      } catch (const decore::RootException&) {
        throw;
      } catch (...) {
        // g counts within the dataset, so it is not the file-wide index.
        writer_fault::unknownPhysicalFieldError(static_cast<std::int32_t>(g));
      }
    }
  }
  return shapes;
}

void CGpZefFileWriter::writeLogicalFields(int count, int shapeCount, std::uint32_t version,
                                          const FieldStates& fieldStates, const ShapeStates& shapeStates,
                                          const BlockList& blocks, zefdb_utils::IZEFFileWriter& writer) {
  writer.setLogFieldCount(count);
  writer.setExtentCount(shapeCount);
  // Both indices run on across datasets. After a first dataset with groups of 1 and 3 fields, the
  // next dataset starts at physical index 2 and logical index 4.
  int physicalIndex = 0, logicalIndex = 0;
  for (std::size_t d = 0; d < driver_->getDatasetCount(); ++d) {
    const gpzefparams::CompressParameters& parameters = driver_->getDataset(d).parameters;
    for (std::size_t g = 0; g < parameters.getPhysicalFieldCount(); ++g, ++physicalIndex) {
      const gpzefparams::PhysicalField& field = parameters.getPhysicalField(g);
      const GUID& guid = field.getCompressor().getGuid();
      // Errors in any field of the group are reported under its first field's name.
      const decore::str_t& groupName = field.getLogicalField(0).getName();
      // Restarts at each physical field and runs through its logical fields, so each formatter is
      // configured with the offset reached so far.
      std::int64_t offset = 0;
      for (std::size_t j = 0; j < field.getLogicalFieldCount(); ++j, ++logicalIndex) {
        const gpzefparams::LogicalField& logical = field.getLogicalField(j);
        try {
          FormatterPtr formatter = createFieldFormatter(version, logical, guid);
          configureFormatter(*formatter, field, j, fieldStates[d][g], shapeStates[d], offset);
          const decore::str_t& name = logical.getName();
          // The name goes in as raw 16-bit units without a terminator. It is set before the
          // serialized size is asked for, so that the buffer is sized for the formatter's final
          // state.
          formatter->setParamBlob(reinterpret_cast<const BYTE*>(name.c_str()), 2 * name.length());
          std::vector<BYTE> buffer(formatter->getSerializedSize());
          zefdb_utils::SpecInfo spec{};
          formatter->serialize(&spec, buffer.data());
          writer.addLogField(physicalIndex, spec);
          if (logical.getType() == gpzefparams::kFieldShape) {
            // Comes after addLogField, so the field that logicalIndex refers to has been added.
            writeExtents(logicalIndex, shapeStates[d], blocks, writer, info::isShape64Compressor(guid));
          }
        } catch (const WCHAR* text) {
          writer_fault::fieldSetupError(groupName, text);
        } catch (const decore::RootException&) {
          throw;
        } catch (...) {
          writer_fault::unknownFieldSetupError(groupName);
        }
      }
    }
  }
}

// Stores each block's box in grid units relative to the origin: with originX 100 and a grid size
// of 0.5, an xmin of 110 becomes 20. blockExtents needs an entry for every block.
void CGpZefFileWriter::writeExtents(int logicalIndex, const ShapeState& ss, const BlockList& blocks,
                                    zefdb_utils::IZEFFileWriter& writer, bool is64) {
  writer.addExtentDescriptor(logicalIndex, ss.originX, ss.originY, ss.gridSize);
  writer.setBlockCount(static_cast<int>(blocks.size()));
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    const decore::bbox_t& box = ss.blockExtents[b];
    // A block without shapes still gets its entry, marked by state 0, so the entries stay in step
    // with the block numbers.
    const int state = hasNoExtent(box) ? 0 : 2;
    const std::int64_t values[4] = {
        toGridUnits((box.xmin - ss.originX) / ss.gridSize), toGridUnits((box.ymin - ss.originY) / ss.gridSize),
        toGridUnits((box.xmax - ss.originX) / ss.gridSize), toGridUnits((box.ymax - ss.originY) / ss.gridSize)};
    if (is64) {
      writer.addBlockExtent64ByLogIdx(logicalIndex, state, values);
    } else {
      // With a step from computeGrid, the farthest bound of the described extent is 2147483643
      // units from the origin, which fits in 32 bits.
      const std::int32_t low[4] = {static_cast<std::int32_t>(values[0]), static_cast<std::int32_t>(values[1]),
                                   static_cast<std::int32_t>(values[2]), static_cast<std::int32_t>(values[3])};
      writer.addBlockExtentByLogIdx(logicalIndex, state, low);
    }
  }
}

void CGpZefFileWriter::writeBlocks(const BlockList& blocks, zefdb_utils::IZEFFileWriter& writer) {
  const auto count = static_cast<int>(blocks.size());
  // Set here too, because writeExtents runs for shape fields only.
  writer.setBlockCount(count);
  // All record counts are announced before the first mini-block is written.
  for (const BlockInfo& block : blocks) writer.addBlock(block.recordCount);
  decore::blob_t bytes;
  for (int b = 0; b < count; ++b) {
    driver_->checkCancel();
    // Numbers the physical fields across all datasets, like physicalIndex above. It is also the
    // key into the store, so both must keep the same order.
    int k = 0;
    for (std::size_t d = 0; d < driver_->getDatasetCount(); ++d) {
      const std::size_t fields = driver_->getDataset(d).parameters.getPhysicalFieldCount();
      for (std::size_t g = 0; g < fields; ++g, ++k) {
        // An empty block is not looked up in the store, yet each of its fields gets an empty
        // mini-block, so no pair of block and field is left out.
        if (blocks[b].recordCount == 0) {
          writer.writeMiniBlock(b, k, nullptr, 0);
          continue;
        }
        store_->read(static_cast<std::uint32_t>(b), static_cast<std::uint32_t>(k), bytes);
        writer.writeMiniBlock(b, k, bytes.data(), static_cast<int>(bytes.size()));
      }
    }
    // Spreads the last 10 percent evenly over the blocks: of four, the first ends at 92.5 and the
    // last at 100. With no blocks the loop is not entered, so count is never 0 here.
    driver_->setProgress(90.0 + 10.0 * (b + 1) / count);
  }
}

}  // namespace gpzefcompress
