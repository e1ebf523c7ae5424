// Faults found while decoding a column stream (one mini-block), and the one
// place of their texts. `stream` names what is being read ("NUMLEN32
// column"); each text says what is wrong and gives the numbers:
// "Truncated NUMLEN32 column: 12 bits wanted at bit 80, 4 left".
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace zefdb {

// A column stream that ends too early or breaks its layout.
class CorruptStream : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace stream_fault {

using u64 = std::uint64_t;

// Bits.
[[noreturn]] void truncated(const char* stream, u64 bitPosition, u64 bitsWanted, u64 bitsLeft);
[[noreturn]] void paddingNotZero(const char* stream, u64 bitPosition);
[[noreturn]] void varUintTooLong(const char* stream, u64 bitPosition, unsigned width);
[[noreturn]] void varUintEmptyGroup(const char* stream, u64 bitPosition);
[[noreturn]] void sectionSum(const char* stream, const char* section, unsigned sum, unsigned stored);
[[noreturn]] void trailingBytes(const char* stream, u64 valueCount, u64 endByte, u64 size);

// Huffman tables.
[[noreturn]] void symbolWidth(const char* stream, u64 width);
// `valueName` says what `value` is: "largest symbol", "last leaf position".
[[noreturn]] void symbolWidthNotLength(const char* stream, u64 width, u64 value, const char* valueName);
[[noreturn]] void symbolTwice(const char* stream, u64 symbol, u64 firstLeaf, u64 secondLeaf);
[[noreturn]] void shapeChildOutside(const char* stream, u64 node, u64 child, u64 low, u64 high);
[[noreturn]] void shapeChildTwice(const char* stream, bool leaf, u64 position);
[[noreturn]] void shapeTooManyInner(const char* stream, u64 leaves);
[[noreturn]] void shapeNoParent(const char* stream, u64 node);
[[noreturn]] void varSymbolPosition(const char* stream, u64 leaf, u64 listed);
[[noreturn]] void varSymbolCount(const char* stream, u64 count, u64 leaves);
[[noreturn]] void emptyTable(const char* stream, u64 bitPosition);

// Number-length coder.
[[noreturn]] void headerBit(const char* stream, const char* field, u64 bitPosition, unsigned expected);
[[noreturn]] void headerNumber(const char* stream, const char* field, u64 bitPosition, u64 value, u64 expected);
[[noreturn]] void nullLeafOutside(const char* stream, u64 position, u64 leaves);
[[noreturn]] void nullLeafNotNullClass(const char* stream, u64 position, u64 symbol, unsigned nullClass);
// A V2 table form that the coder's place in the stream does not take.
[[noreturn]] void tableFormHere(const char* stream, u64 bitPosition, bool varSymbols);
[[noreturn]] void offsetModeHere(const char* stream, u64 bitPosition);
[[noreturn]] void notALengthClass(const char* stream, u64 leaf, u64 symbol, unsigned width);

// Runs: bit vectors and RLE streams.
[[noreturn]] void bitVectorMark(const char* stream, u64 bitPosition, unsigned mark);
[[noreturn]] void bitVectorRunNull(const char* stream, u64 run);
[[noreturn]] void bitVectorRunTooLong(const char* stream, u64 run, u64 length, u64 bitsLeft);
[[noreturn]] void runLengthNull(const char* stream, u64 run);
[[noreturn]] void runTooLong(const char* stream, u64 run, u64 length, u64 valuesLeft);
[[noreturn]] void runNotMaximal(const char* stream, u64 run);
[[noreturn]] void repeatWithoutValue(const char* stream, u64 bitPosition);

// String coders: atoms, dictionaries, the null text.
[[noreturn]] void atomSize(const char* stream, u64 atomSize);
[[noreturn]] void atomSizeTwice(const char* stream, u64 dictionary, u64 header);
[[noreturn]] void nullSymbolWide(const char* stream, u64 symbol, u64 atomSize);
[[noreturn]] void nullLeafEntry(const char* stream, u64 position, u64 entry);
[[noreturn]] void nullEntryNotEmpty(const char* stream, u64 atoms);
[[noreturn]] void nullTextMissing(const char* stream, u64 symbol);
[[noreturn]] void leafEntryOutside(const char* stream, u64 leaf, u64 entry, u64 entries);
// The word dictionary: the writer's entries come shorter first, then by
// their unsigned bytes, each once, and each has the sign bit 0.
[[noreturn]] void entrySignSet(const char* stream, u64 entry);
[[noreturn]] void entryOutOfOrder(const char* stream, u64 entry);
// V2 text coders: the null flag is set only when some value is null.
[[noreturn]] void nullTextUnused(const char* stream, u64 symbol);
// Writers that refuse a column of no rows, and those that write their
// all-null stream for it.
[[noreturn]] void noRows(const char* stream);
[[noreturn]] void noRowsWithValues(const char* stream);
[[noreturn]] void dictionaryAtoms(const char* stream, u64 atoms, u64 announced);
[[noreturn]] void longestValueAtoms(const char* stream, u64 atoms, u64 announced);
[[noreturn]] void valueAtoms(const char* stream, u64 atoms, u64 announced);

// Symbol and frequent-word coders: atom tables, alphabets, null masks.
[[noreturn]] void atomTableWidth(const char* stream, u64 bitPosition, u64 width, u64 atomBits);
[[noreturn]] void terminatorMissing(const char* stream);
[[noreturn]] void atomsNotAscending(const char* stream, u64 index, u64 atom, u64 previous);
[[noreturn]] void atomEntryLength(const char* stream, u64 entry, u64 atoms);
[[noreturn]] void alphabetEntryEmpty(const char* stream, u64 entry);
[[noreturn]] void wordAtomNotAtom(const char* stream, u64 entry, u64 symbol, u64 atoms);
[[noreturn]] void wordsWithoutCodes(const char* stream, u64 leaves);
[[noreturn]] void valueWithoutEnd(const char* stream, u64 symbol);
[[noreturn]] void nullMaskWithoutNull(const char* stream);
[[noreturn]] void allNullPresent(const char* stream, u64 row);
// `emptyPrefix`: the run-length coder has no leaves while the column has a
// code table; else the other way round.
[[noreturn]] void allNullPrefix(const char* stream, bool emptyPrefix);

// Offset tables (SEPSYMBOL, BLOB).
[[noreturn]] void offsetCount(const char* stream, u64 count, u64 expected, const char* what);
[[noreturn]] void valueOffset(const char* stream, u64 value, u64 byte, u64 listed);
[[noreturn]] void valueOffsetOutside(const char* stream, u64 value, u64 listed, u64 first, u64 end);
[[noreturn]] void blobBytes(const char* stream, u64 bytes, u64 announced);

// Coders built on the number-length coder: DOUBLE, FIXED, DATETIME, RANGE.
// `expected` says what the layout fixes ("offset mode from 0").
[[noreturn]] void coderHeaderNotFixed(const char* stream, u64 bitPosition, const char* expected);
// `part` names what follows a value's first code ("exponent").
[[noreturn]] void partCodedNull(const char* stream, const char* part, u64 value);
[[noreturn]] void precisionOutside(const char* stream, u64 bitPosition, u64 precision);
[[noreturn]] void rawFieldOutside(const char* stream, const char* field, u64 value, u64 got, u64 largest);
[[noreturn]] void scaleNotFinite(const char* stream, std::int32_t precision);
[[noreturn]] void notFinite(const char* stream, const char* field, double value);
// FIXED: the writer's mean is floor(sum / count), except in the V2 all-null
// stream, where it is the null value.
[[noreturn]] void meanNotWhole(const char* stream, double mean);
[[noreturn]] void millisecondsOutside(const char* stream, u64 value, std::int64_t milliseconds);
[[noreturn]] void secondsOutside(const char* stream, u64 value, std::int64_t seconds);
[[noreturn]] void emptyWithoutEmptyValue(const char* stream, u64 value);
// A kind whose coder writes the 9.x layout only, in a V2 container.
[[noreturn]] void layoutNotWritten(const char* stream);

// Point streams.
[[noreturn]] void nullRecordWithKinds(const char* stream, u64 record, unsigned flags);

// Line streams: the block, its record table and its records (counted
// from 0 in column order).
[[noreturn]] void tableCount(const char* stream, u64 count, u64 rows);
[[noreturn]] void tableOffset(const char* stream, u64 record, u64 offset, u64 reached);
[[noreturn]] void tableBox(const char* stream, u64 record);
// `field` names the total: "points", "parts".
[[noreturn]] void blockTotal(const char* stream, const char* field, u64 decoded, u64 header);
[[noreturn]] void recordBeyondTotal(const char* stream, u64 record, const char* field, u64 count, u64 left);
[[noreturn]] void recordPointsPastBits(const char* stream, u64 record, u64 points, u64 bitsLeft);
// `field` names what was coded as a null: "part count", "part size".
[[noreturn]] void recordCodedNull(const char* stream, u64 record, const char* field);
[[noreturn]] void recordHalfNullPoint(const char* stream, u64 record, u64 point);
[[noreturn]] void recordEmptyWithKinds(const char* stream, u64 record, unsigned kinds);
[[noreturn]] void recordPartsWithoutPoints(const char* stream, u64 record, u64 parts);
[[noreturn]] void recordShapeType(const char* stream, u64 record, u64 parts, u64 points, unsigned generalType);
[[noreturn]] void recordWithoutCurves(const char* stream, u64 record);
[[noreturn]] void curveStartOutside(const char* stream, u64 record, u64 segment, u64 start, u64 points);
[[noreturn]] void curveBeforePrevious(const char* stream, u64 record, u64 segment, u64 start, u64 previous);
// `what` says what is wrong with the tail.
[[noreturn]] void multipatchTail(const char* stream, u64 record, u64 size, const char* what);

}  // namespace stream_fault
}  // namespace zefdb
