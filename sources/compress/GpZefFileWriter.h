// gpzefcompress::CGpZefFileWriter writes the Zef container of a run once
// the data compressor has filled the temporary store and the three lists:
// it declares the physical fields (compressor GUID and value size), the
// logical fields with their serialized formatters (the description blob is
// the field name as UTF-16), the extents of the shape fields, the blocks
// with their record counts, copies every mini-block from the store in block
// order and closes the container writer, which commits the main and index
// files. Progress goes from 90 to 100; a cancel between blocks, like any
// failure after the writer was opened, aborts it and leaves no file.
#pragma once

#include <cstdint>

#include "container/container_writer.h"
#include "sources/compress/GpZefCompressImpl.h"
#include "sources/compress/GpZefCompressStates.h"
#include "sources/compress/GpZefTempFile.h"

namespace gpzefcompress {

// The code page of the stored text: UTF-16 (2-byte units) in the machine's
// byte order, 1023 little-endian, 767 big-endian.
std::uint32_t getCodePageWord();

class CGpZefFileWriter {
 public:
  // The driver is not owned; it gives the output path and the datasets.
  explicit CGpZefFileWriter(gpzef::CGpZefCompressImpl* driver) : driver_(driver) {}
  CGpZefFileWriter(const CGpZefFileWriter&) = delete;
  CGpZefFileWriter& operator=(const CGpZefFileWriter&) = delete;
  virtual ~CGpZefFileWriter() = default;

  // Writes and commits the container at the driver's output path. A text
  // failure of the writer becomes "Error on compressed file writing: %s".
  void write(CGpZefTempFile& store, const BlockList& blocks, const FieldStates& fieldStates,
             const ShapeStates& shapeStates);

 private:
  void writeFields(std::uint32_t version, const FieldStates& fieldStates, const ShapeStates& shapeStates,
                   const BlockList& blocks, zefdb_utils::IZEFFileWriter& writer);
  // Returns the number of shape logical fields.
  int writePhysicalFields(int count, std::uint32_t version, const FieldStates& fieldStates,
                          const ShapeStates& shapeStates, zefdb_utils::IZEFFileWriter& writer);
  void writeLogicalFields(int count, int shapeCount, std::uint32_t version, const FieldStates& fieldStates,
                          const ShapeStates& shapeStates, const BlockList& blocks, zefdb_utils::IZEFFileWriter& writer);
  void writeExtents(int logicalIndex, const ShapeState& shapeState, const BlockList& blocks,
                    zefdb_utils::IZEFFileWriter& writer, bool is64);
  void writeBlocks(const BlockList& blocks, zefdb_utils::IZEFFileWriter& writer);

  gpzef::CGpZefCompressImpl* driver_;
  CGpZefTempFile* store_ = nullptr;
};

}  // namespace gpzefcompress
