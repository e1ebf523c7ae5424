// What the container writer tests share: a writer that is released at the
// end of the test, the text a call throws, a container description written
// in the pipeline's order of calls, and hand-built formatter parameters.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "container/container_writer.h"
#include "container/tests/temp_folder.h"
#include "container/vluint.h"

namespace zefdb_utils {

using Bytes = std::vector<std::uint8_t>;

struct ReleaseWriter {
  void operator()(IZEFFileWriter* writer) const { writer->release(); }
};
using WriterPtr = std::unique_ptr<IZEFFileWriter, ReleaseWriter>;

inline WriterPtr newWriter() { return WriterPtr(createZEFFileWriter()); }

// The text a writer call throws, or "nothing thrown".
inline std::string thrownBy(const std::function<void()>& call) {
  try {
    call();
  } catch (const char* text) {
    return text;
  }
  return "nothing thrown";
}

inline GUID guidOf(std::uint32_t data1, std::uint8_t last = 0) {
  return GUID{data1, 0x1111, 0x2222, {0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, last}};
}

inline Bytes guidBytes(const GUID& guid) {
  Bytes bytes(sizeof guid);
  std::memcpy(bytes.data(), &guid, sizeof guid);
  return bytes;
}

// Formatter parameters as a formatter serializes them: a Vluint7, 16 bytes
// kept for the physical field's GUID, then the formatter's own bytes.
inline Bytes formatterParams(std::uint64_t flags, const Bytes& tail) {
  Bytes params(kMaxVluintBytes);
  params.resize(encodeVluint7(flags, params.data()));
  params.resize(params.size() + sizeof(GUID), 0);
  params.insert(params.end(), tail.begin(), tail.end());
  return params;
}

// A field name as the pipeline describes it: UTF-16LE without terminator.
inline Bytes utf16Name(const std::string& name) {
  Bytes bytes;
  for (char c : name) {
    bytes.push_back(static_cast<std::uint8_t>(c));
    bytes.push_back(0);
  }
  return bytes;
}

// One container as the tests describe it.
struct ContainerDescription {
  struct PhysField {
    GUID compressor;
    std::int32_t valueSize;
  };
  struct LogField {
    int physIdx;
    Bytes description;
    GUID formatter;
    Bytes params;
  };
  struct BlockExtent {
    int flags;  // 0: none, 2: four values
    std::int64_t values[4];
  };
  // A shape field: its grid and one extent per block.
  struct Extent {
    int logIdx;
    double x0, y0, scale;
    bool wide;  // 64-bit values
    std::vector<BlockExtent> blocks;
  };

  std::uint32_t version = 512;
  std::uint32_t codePage = 1023;
  std::vector<PhysField> physFields;
  std::vector<LogField> logFields;
  std::vector<Extent> extents;
  std::vector<std::uint32_t> recordCounts;
  std::vector<std::vector<Bytes>> miniBlocks;  // [block][physical field]
};

// The calls of the pipeline's writer glue, in its order: physical fields,
// logical fields each followed by its extent descriptor, the block count and
// the block extents, then the block count again, the blocks and the
// mini-blocks, then close.
inline void writeInGlueOrder(IZEFFileWriter& writer, ContainerDescription& container,
                             const decore::str_t& outputPath) {
  writer.open(outputPath, false);
  writer.setVersion(container.version);
  writer.setCodePage(container.codePage);
  writer.setPhysFieldCount(static_cast<int>(container.physFields.size()));
  for (const auto& field : container.physFields) writer.addPhysField({field.compressor, field.valueSize});
  writer.setLogFieldCount(static_cast<int>(container.logFields.size()));
  writer.setExtentCount(static_cast<int>(container.extents.size()));
  const int blockCount = static_cast<int>(container.recordCounts.size());
  for (std::size_t li = 0; li < container.logFields.size(); ++li) {
    auto& field = container.logFields[li];
    SpecInfo info{static_cast<std::int32_t>(field.description.size()), field.description.data(), field.formatter,
                  static_cast<std::int32_t>(field.params.size()), field.params.data()};
    writer.addLogField(field.physIdx, info);
    for (const auto& extent : container.extents) {
      if (extent.logIdx != static_cast<int>(li)) continue;
      writer.addExtentDescriptor(extent.logIdx, extent.x0, extent.y0, extent.scale);
      writer.setBlockCount(blockCount);
      for (const auto& block : extent.blocks) {
        if (extent.wide) {
          writer.addBlockExtent64ByLogIdx(extent.logIdx, block.flags, block.values);
        } else {
          std::int32_t narrow[4];
          for (int i = 0; i < 4; ++i) narrow[i] = static_cast<std::int32_t>(block.values[i]);
          writer.addBlockExtentByLogIdx(extent.logIdx, block.flags, narrow);
        }
      }
    }
  }
  writer.setBlockCount(blockCount);
  for (std::uint32_t records : container.recordCounts) writer.addBlock(records);
  for (int block = 0; block < blockCount; ++block) {
    for (std::size_t field = 0; field < container.physFields.size(); ++field) {
      const Bytes& bytes = container.miniBlocks[block][field];
      writer.writeMiniBlock(block, static_cast<int>(field), bytes.data(), static_cast<int>(bytes.size()));
    }
  }
  writer.close();
}

class ContainerWriterTest : public TempFolderTest {
 protected:
  void TearDown() override {
    win::setGuidSource({});
    TempFolderTest::TearDown();
  }

  std::set<std::string> files() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  // GUIDs drawn as {1}, {2}, ... in the order the writer asks for them.
  void countGuids() {
    win::setGuidSource([next = std::uint32_t{1}]() mutable { return guidOf(next++); });
  }
};

}  // namespace zefdb_utils
