#include "platform/rereri/rlenumlen_reader.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "platform/rereri/stream_walk.h"

namespace zefdb {
namespace {

// A run's value n times, eight stores at a time (paired into wide ones):
// the plain loop (std::fill_n) is built one store at a time, and long runs
// spend their time there.
void fillValues(std::int64_t* out, std::uint64_t n, std::int64_t value) {
  std::int64_t* const end = out + n;
  for (; end - out >= 8; out += 8)
    for (int k = 0; k < 8; ++k) out[k] = value;
  for (; out != end; ++out) *out = value;
}

const char* streamName(NumlenStreamOptions options) {
  return options.width == NumlenWidth::bits32 ? "RLENUMLEN column" : "RLENUMLEN64 column";
}

template <int flag>
using Flag = std::integral_constant<int, flag>;

struct Run {
  std::int64_t value;  // 0 for a null
  std::uint64_t length;
  bool isNull;
};

// Walks the runs of an RLE stream, `in` after the coder headers, handing
// each to onRun(run) in order, until `valueCount` values. Both coder
// headers are the number-length coder's own, in its layout; the run-length
// coder is always 32-bit. A length entry
// is a u32 pattern, so a run may claim up to 2^32 values; it is counted in
// 64 bits against what is left, never wrapped. Runs are maximal, so a run's
// value differs from the one before; but in V2 a null and a present value
// equal to the null value are runs apart that both read back as null.
//
// The value and length of a run take the coders' walks over windows of the
// bytes, in a loop without calls, the stream's last bytes from a
// zero-padded copy; a field that the walks leave (a code past a lookup)
// takes the checked reads (as split_value_reader.h does for its values).
// The loop is made for the coders' modes and the value coder's V2 null
// value, so that neither walk keeps a flag in it.
template <NumlenWidth width, int valueOffsetMode, int valueNullValue, int lengthOffsetMode, typename OnRun>
void walkRunsAs(BitReader& in, NumlenDecoder& values, NumlenDecoder& lengths, Layout layout, std::uint64_t valueCount,
                OnRun&& onRun) {
  const std::uint8_t* const bytes = in.bytes().data();
  const StreamTail tail(in);
  NumlenDecoder::Walk<width> valueWalk(values);
  NumlenDecoder::Walk<NumlenWidth::bits32> lengthWalk(lengths);
  std::size_t position = in.bitPosition();
  // `code`: the bits from `position` on that the window of the field before
  // still holds for this one's lookup (11 of them), so that its code need
  // not wait for the load of its own window; 0 bits held: none.
  std::uint64_t code = 0;
  std::size_t codeBits = 0;
  auto fast = [&](auto& walk, auto offsetMode, auto nullValue, bool& isNull, std::int64_t& value)
                  __attribute__((always_inline)) {
    if (position < tail.fastEnd) [[likely]] {
      const std::size_t start = position;
      const std::uint64_t window = codeBits != 0 ? code : windowAt(bytes, position);
      const std::size_t bits = codeBits != 0 ? codeBits : kWindowBits;
      if (!walk.template takeAs<offsetMode(), nullValue()>(bytes, position, window, isNull, value)) return false;
      const std::size_t used = position - start;
      codeBits = used + kFieldWindowBits <= bits ? bits - used : 0;
      code = window >> (used & 63);
      return true;
    }
    codeBits = 0;
    return tail.take(in, position, [&](const std::uint8_t* from, std::size_t& at) {
      return walk.template takeAs<offsetMode(), nullValue()>(from, at, windowAt(from, at), isNull, value);
    });
  };
  auto checked = [&](NumlenDecoder& coder, auto& walk, bool& isNull, std::int64_t& value)
                     __attribute__((always_inline)) {
    codeBits = 0;
    takeChecked(in, coder, walk, position, isNull, value);
  };

  Run previous{0, 0, false};
  for (std::uint64_t run = 0, left = valueCount; left > 0; ++run) {
    bool isNull, lengthNull;
    std::int64_t value = 0, entry = 0;
    if (!fast(valueWalk, Flag<valueOffsetMode>{}, Flag<valueNullValue>{}, isNull, value)) [[unlikely]]
      checked(values, valueWalk, isNull, value);
    if (!fast(lengthWalk, Flag<lengthOffsetMode>{}, Flag<0>{}, lengthNull, entry)) [[unlikely]]
      checked(lengths, lengthWalk, lengthNull, entry);
    if (lengthNull) stream_fault::runLengthNull(in.streamName(), run);
    const std::uint64_t length = std::uint64_t(static_cast<std::uint32_t>(entry)) + 1;
    if (length > left) stream_fault::runTooLong(in.streamName(), run, length, left);
    if (isNull) value = 0;
    const bool same = isNull == previous.isNull && value == previous.value;
    if (run > 0 && same && (!isNull || layout == Layout::v9x)) stream_fault::runNotMaximal(in.streamName(), run);
    previous = {value, length, isNull};
    onRun(previous);
    left -= length;
  }
  valueWalk.put(values);
  lengthWalk.put(lengths);
  in.setBitPosition(position);
}

template <NumlenWidth width, typename OnRun>
void walkRunsOfWidth(BitReader& in, NumlenDecoder& values, NumlenDecoder& lengths, Layout layout,
                     std::uint64_t valueCount, OnRun&& onRun) {
  const auto walk = [&](auto valueOffsetMode, auto valueNullValue, auto lengthOffsetMode) {
    walkRunsAs<width, valueOffsetMode(), valueNullValue(), lengthOffsetMode()>(in, values, lengths, layout, valueCount,
                                                                              onRun);
  };
  const NumlenDecoder::Walk<width> valueWalk(values);
  const bool lengthOffset = lengths.offsetMode();
  const auto forLengths = [&](auto valueOffsetMode, auto valueNullValue) {
    if (lengthOffset)
      walk(valueOffsetMode, valueNullValue, Flag<1>{});
    else
      walk(valueOffsetMode, valueNullValue, Flag<0>{});
  };
  if (valueWalk.offsetMode())
    valueWalk.withNullValue() ? forLengths(Flag<1>{}, Flag<1>{}) : forLengths(Flag<1>{}, Flag<0>{});
  else
    valueWalk.withNullValue() ? forLengths(Flag<0>{}, Flag<1>{}) : forLengths(Flag<0>{}, Flag<0>{});
}

template <typename OnRun>
void walkRunsOfWidth(BitReader& in, NumlenDecoder& values, NumlenDecoder& lengths, NumlenStreamOptions options,
                     std::uint64_t valueCount, OnRun&& onRun) {
  if (options.width == NumlenWidth::bits32)
    walkRunsOfWidth<NumlenWidth::bits32>(in, values, lengths, options.layout, valueCount, onRun);
  else
    walkRunsOfWidth<NumlenWidth::bits64>(in, values, lengths, options.layout, valueCount, onRun);
}

void readRunHeaders(BitReader& in, std::optional<NumlenDecoder>& values, std::optional<NumlenDecoder>& lengths,
                    NumlenStreamOptions options, CoderRole valueRole) {
  readNumlenHeader(in, lengths, {NumlenWidth::bits32, options.layout}, CoderRole::runLengths);
  readNumlenHeader(in, values, options, valueRole);
}

// Runs of one value each, as every value differing from the one before
// makes them: the value before must differ (V2: but a null value).
void checkSingleValueRuns(const BitReader& in, Layout layout, std::span<const std::int64_t> values,
                          std::span<const std::uint8_t> nulls) {
  for (std::size_t i = 1; i < values.size(); ++i) {
    const bool same = nulls[i] ? nulls[i - 1] && layout == Layout::v9x : !nulls[i - 1] && values[i] == values[i - 1];
    if (same) stream_fault::runNotMaximal(in.streamName(), i);
  }
}

}  // namespace

std::vector<RleRun> readRleRuns(BitReader& in, std::uint64_t valueCount, NumlenStreamOptions options,
                                CoderRole valueRole) {
  std::optional<NumlenDecoder> values, lengths;
  std::vector<RleRun> runs;
  ColumnSections sections(in, options.layout);
  readRunHeaders(in, values, lengths, options, valueRole);
  sections.endHeaders();
  walkRunsOfWidth(in, *values, *lengths, options, valueCount, [&](const Run& run) {
    runs.push_back({run.isNull ? std::nullopt : std::optional<std::int64_t>(run.value), run.length});
  });
  sections.end(valueCount);
  return runs;
}

void RlenumlenColumnDecoder::decode(std::span<const std::uint8_t> stream, std::span<std::int64_t> values,
                                    std::span<std::uint8_t> nulls) {
  BitReader in(stream, streamName(options_));
  ColumnSections sections(in, options_.layout);
  readRunHeaders(in, values_, lengths_, options_, CoderRole::column);
  sections.endHeaders();
  if (lengths_->fixedValue() == std::optional<std::int64_t>(0)) {
    // Every run is one value long and its length takes no bits: the values
    // alone, by the value coder's own loop.
    values_->decodeInto(in, values, nulls);
    checkSingleValueRuns(in, options_.layout, values, nulls);
  } else {
    std::int64_t* out = values.data();
    std::uint8_t* isNull = nulls.data();
    // Runs of up to kShortRun values, far enough from the end, take stores
    // of a fixed size, the next run writing over what lies past this one:
    // no call and no loop for them.
    constexpr std::size_t kShortRun = 8;
    std::int64_t* const end = out + values.size();
    walkRunsOfWidth(in, *values_, *lengths_, options_, values.size(), [&](const Run& run) __attribute__((always_inline)) {
      if (run.length == 1) {
        *out = run.value;
        *isNull = run.isNull;
      } else if (run.length <= kShortRun && end - out >= std::ptrdiff_t{kShortRun}) {
        for (std::size_t k = 0; k < kShortRun; ++k) out[k] = run.value;
        const std::uint64_t flags = run.isNull ? 0x0101010101010101 : 0;
        std::memcpy(isNull, &flags, kShortRun);
      } else {
        fillValues(out, run.length, run.value);
        std::memset(isNull, run.isNull, run.length);
      }
      out += run.length;
      isNull += run.length;
    });
  }
  sections.end(values.size());
}

// By its runs first, so that a stream refused for its counts allocates
// nothing for the values it claims.
std::vector<std::optional<std::int64_t>> decodeRlenumlenColumn(std::span<const std::uint8_t> stream,
                                                               std::size_t valueCount, NumlenStreamOptions options) {
  BitReader in(stream, streamName(options));
  const std::vector<RleRun> runs = readRleRuns(in, valueCount, options);
  std::vector<std::optional<std::int64_t>> values;
  values.reserve(valueCount);
  for (const RleRun& run : runs) values.insert(values.end(), run.length, run.value);
  return values;
}

}  // namespace zefdb
