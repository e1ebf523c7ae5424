/*
 * Cuts a column into blocks, compresses each in one or two input forms, checks that the streams
 * decode to what went in, then times the same work in turns with zstd. The blocks are built once
 * and own their input, so the raw spans that zstd reads stay valid until the measurement ends. The
 * streams kept from the first variant pass give the size and feed both the check and the timed
 * decoding. A mismatch stops the run before anything is timed.
 */
#include "bench/columns/integer_kinds.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Compressor/factory.h"
#include "testsupport/streams.h"

namespace bench {

namespace {

// One block in every form the compressor reads it.
template <typename Int>
struct Block {
  explicit Block(testsupport::Column<Int> values)
      : column(std::move(values)),
        plain(testsupport::presentValues(column)),
        array(plain.data(), static_cast<std::uint32_t>(plain.size())),
        flagged(column),
        cells(testsupport::VariantColumn::of(column)) {}

  // The typed array the compressor reads, and its bytes.
  zefdb_utils::IVekDataAccessor* typed(bool withNulls) {
    // The two accessors are different types, so one branch is cast to the common base to give the
    // conditional a single type.
    return withNulls ? static_cast<zefdb_utils::IVekDataAccessor*>(&flagged) : &array;
  }
  std::span<const std::uint8_t> raw(bool withNulls) {
    const std::size_t n = column.size();
    // The length comes from column, so this form needs a column without nulls, where plain has an
    // element for every row. 1000 32-bit rows give 4000 bytes here and 5000 with flags.
    if (!withNulls) return {reinterpret_cast<const std::uint8_t*>(plain.data()), n * sizeof(Int)};
    return {reinterpret_cast<const std::uint8_t*>(flagged.getData()), n * (sizeof(Int) + 1)};
  }

  // Must stay the first member: the others are initialised from it, in order of declaration, and
  // array also needs plain before it.
  testsupport::Column<Int> column;
  std::vector<Int> plain;
  zefdb_utils::CGenTypeAccessor<Int> array;
  testsupport::FlaggedArrayAccessor<Int> flagged;
  testsupport::VariantColumn cells;
};

void compressBlock(const GUID& kind, zefdb_utils::Layout layout, zefdb_utils::VekBufStream* stream,
                   zefdb_utils::IVekDataAccessor* column, std::vector<testsupport::Bytes>* out) {
  // Created inside the timed work, so the compression speeds include the cost of the factory call
  // for each block.
  testsupport::CompressorPtr compressor(zefdb_utils::createCompressor(kind));
  stream->rewind();
  compressor->compress(column, layout, stream);
  if (out) out->push_back(testsupport::finishedBytes(*stream));
}

}  // namespace

template <typename Int>
KindFigures measureKind(const char* name, const GUID& kind, zefdb_utils::Layout layout, const BenchColumn& column,
                        const BlockDecoder& decode) {
  const std::string what = std::string(name) + " " + column.source->property + ": ";
  const bool withNulls = column.nullEvery != 0;
  // A 64-bit column with nulls is measured through variants alone, but its raw size still counts 9
  // bytes a row.
  const bool typedForm = !withNulls || sizeof(Int) == 4;
  std::vector<std::unique_ptr<Block<Int>>> blocks;
  for (std::size_t start = 0; start < column.values.size(); start += kBlockRows) {
    const std::size_t end = std::min(column.values.size(), start + kBlockRows);
    testsupport::Values part(column.values.begin() + start, column.values.begin() + end);
    // A value must survive the cast to Int and back: 2147483648 turns negative in 32 bits and
    // stops the run.
    for (const auto& v : part)
      if (v && *v != static_cast<Int>(*v)) fail(what + "a value does not fit the kind's width");
    blocks.push_back(std::make_unique<Block<Int>>(testsupport::narrow<Int>(part)));
  }
  KindFigures figures{};
  std::vector<std::span<const std::uint8_t>> raw;
  for (auto& block : blocks) figures.rawBytes += raw.emplace_back(block->raw(withNulls)).size();

  testsupport::StreamPtr stream = testsupport::newStream(layout);
  std::vector<testsupport::Bytes> streams;
  for (auto& block : blocks) compressBlock(kind, layout, stream.get(), &block->cells, &streams);
  for (const auto& s : streams) figures.bytes += s.size();
  if (typedForm) {
    std::vector<testsupport::Bytes> again;
    for (auto& block : blocks) compressBlock(kind, layout, stream.get(), block->typed(withNulls), &again);
    if (again != streams) fail(what + "the typed array gives other streams than the variants");
  }

  const Int nullValue = static_cast<Int>(zefdb_utils::VekParamSet().intNullValue);
  // Shared by all blocks and overwritten by each decode, so a block is checked before the next is
  // decoded. With 2500 rows the last block uses only the first 500 entries.
  std::vector<std::int64_t> rows(kBlockRows);
  std::vector<std::uint8_t> nulls(kBlockRows);
  auto decodeBlock = [&](std::size_t i) {
    const std::size_t n = blocks[i]->column.size();
    decode(streams[i], {rows.data(), n}, {nulls.data(), n});
  };
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    decodeBlock(i);
    const testsupport::Column<Int>& values = blocks[i]->column;
    for (std::size_t k = 0; k < values.size(); ++k) {
      const bool isNull = !values[k] || (layout == zefdb_utils::Layout::v2 && withNulls && *values[k] == nullValue);
      // The flag must be exactly 0 or 1, and the decoded value of a null row is not compared.
      if (nulls[k] != isNull || (!isNull && rows[k] != *values[k]))
        fail(what + "block " + std::to_string(i) + " row " + std::to_string(k) + " decodes wrongly");
    }
  }

  ZstdBlocks zstd(raw);
  figures.zstdBytes = zstd.bytes();
  // Indexes into the seconds, in the order of the measurements below. kTyped comes last because
  // that measurement may be absent, and its entry is read only when typedForm holds.
  enum { kVariants, kDecode, kZstd, kZstdDecode, kTyped };
  std::vector<std::function<void()>> measurements{
      [&] {
        for (auto& block : blocks) compressBlock(kind, layout, stream.get(), &block->cells, nullptr);
      },
      [&] {
        for (std::size_t i = 0; i < blocks.size(); ++i) decodeBlock(i);
      },
      [&] { zstd.compressAll(); },
      [&] { zstd.decompressAll(); },
  };
  if (typedForm) {
    measurements.push_back([&] {
      for (auto& block : blocks) compressBlock(kind, layout, stream.get(), block->typed(withNulls), nullptr);
    });
  }
  const std::vector<double> seconds = medianSeconds(measurements, repetitionsFor(column.values.size()));
  const double rawMB = figures.rawBytes / 1e6;
  figures.mbps = typedForm ? rawMB / seconds[kTyped] : 0;
  figures.variantMbps = rawMB / seconds[kVariants];
  figures.decodeMbps = rawMB / seconds[kDecode];
  figures.zstdMbps = rawMB / seconds[kZstd];
  figures.zstdDecodeMbps = rawMB / seconds[kZstdDecode];
  return figures;
}

// The template's body is visible only here, so a further width needs its own instantiation to
// link.
template KindFigures measureKind<std::int32_t>(const char*, const GUID&, zefdb_utils::Layout, const BenchColumn&,
                                               const BlockDecoder&);
template KindFigures measureKind<std::int64_t>(const char*, const GUID&, zefdb_utils::Layout, const BenchColumn&,
                                               const BlockDecoder&);

void addFigures(JsonLine& line, const KindFigures& figures) {
  line.add("bytes", figures.bytes)
      .addRate("mbps", figures.mbps)
      .addRate("variant_mbps", figures.variantMbps)
      .addRate("decode_mbps", figures.decodeMbps)
      .add("zstd_bytes", figures.zstdBytes)
      .addRate("zstd_mbps", figures.zstdMbps)
      .addRate("zstd_decode_mbps", figures.zstdDecodeMbps);
}

}  // namespace bench
