/*
 * Turns a fault that a stream reader has found into a CorruptStream exception whose text names the
 * stream, the place and the numbers that disagree. The reporters test nothing and share no state:
 * the caller has made the check and passes what it found beside what it expected. Each one builds
 * its text and hands it to corrupt or truncatedText, which throw, so control does not come back to
 * the caller. Most parameters are plain u64, so swapped arguments would still build and give a
 * wrong message.
 */
#include "platform/rereri/stream_reader_errors.h"

#include <cstdio>
#include <string>

namespace zefdb::stream_fault {
namespace {

// Takes unsigned values. Signed ones (precision, milliseconds, seconds) go straight to
// std::to_string below, because -1 converted to u64 would read 18446744073709551615.
std::string n(u64 value) { return std::to_string(value); }

// Throws the same type as corrupt, so a handler can tell a stream that is too short from a
// contradictory one by the text alone.
[[noreturn]] void truncatedText(const char* stream, const std::string& text) {
  throw CorruptStream("Truncated " + std::string(stream) + ": " + text);
}

[[noreturn]] void corrupt(const char* stream, const std::string& text) {
  throw CorruptStream("Corrupt " + std::string(stream) + ": " + text);
}

}  // namespace

// Wanting 8 bits at bit 100 with 3 left reads "8 bits wanted at bit 100, 3 left" after the
// stream's name.
void truncated(const char* stream, u64 bitPosition, u64 bitsWanted, u64 bitsLeft) {
  truncatedText(stream, n(bitsWanted) + " bits wanted at bit " + n(bitPosition) + ", " + n(bitsLeft) + " left");
}

void paddingNotZero(const char* stream, u64 bitPosition) {
  corrupt(stream, "padding bits at bit " + n(bitPosition) + " are not zero");
}

void varUintTooLong(const char* stream, u64 bitPosition, unsigned width) {
  corrupt(stream, "variable-length number at bit " + n(bitPosition) + " exceeds " + n(width) + " bits");
}

void varUintEmptyGroup(const char* stream, u64 bitPosition) {
  corrupt(stream, "variable-length number at bit " + n(bitPosition) + " ends in an empty group");
}

// The sum computed from the bytes comes first and the one stored in the block header second.
void sectionSum(const char* stream, const char* section, unsigned sum, unsigned stored) {
  corrupt(stream, std::string(section) + " byte sum is " + n(sum) + ", the block header says " + n(stored));
}

// Reports values that end somewhere other than the end of the stream: 10 values ending at byte 40
// of 42 leave two bytes over.
void trailingBytes(const char* stream, u64 valueCount, u64 endByte, u64 size) {
  corrupt(stream, "the " + n(valueCount) + " values end at byte " + n(endByte) + " of " + n(size));
}

// The limit of 32 is fixed in the text, not passed in, so it has to change together with the
// reader's check.
void symbolWidth(const char* stream, u64 width) {
  corrupt(stream, "Huffman symbol width " + n(width) + " exceeds 32 bits");
}

void symbolWidthNotLength(const char* stream, u64 width, u64 value, const char* valueName) {
  corrupt(stream, "Huffman symbol width " + n(width) + " is not the bit length of " + n(value) + ", the " + valueName);
}

// The symbol is the first argument but the last number in the text: symbol 7 with leaves 2 and 5
// gives "leaves 2 and 5 both hold 7".
void symbolTwice(const char* stream, u64 symbol, u64 firstLeaf, u64 secondLeaf) {
  corrupt(stream, "Huffman leaves " + n(firstLeaf) + " and " + n(secondLeaf) + " both hold " + n(symbol));
}

void shapeChildOutside(const char* stream, u64 node, u64 child, u64 low, u64 high) {
  corrupt(stream, "Huffman shape child " + n(child) + " of inner node " + n(node) + " lies outside " + n(low) +
                      ".." + n(high));
}

void shapeChildTwice(const char* stream, bool leaf, u64 position) {
  corrupt(stream, std::string("Huffman shape names ") + (leaf ? "leaf " : "inner node ") + n(position) + " twice");
}

// A full binary tree of L leaves has L - 1 inner nodes, and the root is nobody's child, so at most
// L - 2 inner nodes can be named as children: 5 leaves allow 3. Needs at least 2 leaves, since the
// unsigned subtraction wraps below that.
void shapeTooManyInner(const char* stream, u64 leaves) {
  corrupt(stream, "Huffman shape of " + n(leaves) + " leaves has more than " + n(leaves - 2) + " inner children");
}

void shapeNoParent(const char* stream, u64 node) {
  corrupt(stream, "Huffman shape leaves inner node " + n(node) + " without a parent");
}

void varSymbolPosition(const char* stream, u64 leaf, u64 listed) {
  corrupt(stream, "Huffman var-symbol table lists position " + n(listed) + " for leaf " + n(leaf));
}

void varSymbolCount(const char* stream, u64 count, u64 leaves) {
  corrupt(stream, "Huffman var-symbol table repeats the leaf count as " + n(count) + ", not " + n(leaves));
}

void emptyTable(const char* stream, u64 bitPosition) {
  corrupt(stream, "code wanted at bit " + n(bitPosition) + " from a Huffman table without leaves");
}

// The bit that was read is not passed but derived: it is the opposite of the expected one, so
// expected 1 prints "is 0, not 1". This needs expected to be 0 or 1 and a call made after a
// mismatch. Wider fields use headerNumber, which takes the found value.
void headerBit(const char* stream, const char* field, u64 bitPosition, unsigned expected) {
  corrupt(stream, std::string(field) + " at bit " + n(bitPosition) + " is " + n(expected ^ 1u) + ", not " +
                      n(expected));
}

void headerNumber(const char* stream, const char* field, u64 bitPosition, u64 value, u64 expected) {
  corrupt(stream, std::string(field) + " at bit " + n(bitPosition) + " is " + n(value) + ", not " + n(expected));
}

void nullLeafOutside(const char* stream, u64 position, u64 leaves) {
  corrupt(stream, "null leaf position " + n(position) + " outside the " + n(leaves) + " leaves");
}

void nullLeafNotNullClass(const char* stream, u64 position, u64 symbol, unsigned nullClass) {
  corrupt(stream, "null leaf " + n(position) + " holds " + n(symbol) + ", not the null class " + n(nullClass));
}

// varSymbols tells which form was found, and the second half names the other one as the layout's:
// true gives "var-symbols ... where the layout has the index form".
void tableFormHere(const char* stream, u64 bitPosition, bool varSymbols) {
  corrupt(stream, std::string(varSymbols ? "var-symbols" : "index-form") + " Huffman table at bit " + n(bitPosition) +
                      " where the layout has the " + (varSymbols ? "index form" : "var-symbols form"));
}

void offsetModeHere(const char* stream, u64 bitPosition) {
  corrupt(stream, "offset mode at bit " + n(bitPosition) + " where the layout has delta mode");
}

void notALengthClass(const char* stream, u64 leaf, u64 symbol, unsigned width) {
  corrupt(stream, "Huffman leaf " + n(leaf) + " holds " + n(symbol) + ", not a " + n(width) + "-bit length class");
}

void bitVectorMark(const char* stream, u64 bitPosition, unsigned mark) {
  corrupt(stream, "bit-vector form mark at bit " + n(bitPosition) + " is " + n(mark) + ", not 5");
}

void bitVectorRunNull(const char* stream, u64 run) {
  corrupt(stream, "bit-vector run " + n(run) + " is coded as a null");
}

void bitVectorRunTooLong(const char* stream, u64 run, u64 length, u64 bitsLeft) {
  corrupt(stream, "bit-vector run " + n(run) + " of " + n(length) + " bits exceeds the " + n(bitsLeft) + " bits left");
}

void runLengthNull(const char* stream, u64 run) {
  corrupt(stream, "the length of run " + n(run) + " is coded as a null");
}

// The length is 64 bits wide because a run can hold 2^32 values, one more than 32 bits can
// express.
void runTooLong(const char* stream, u64 run, u64 length, u64 valuesLeft) {
  corrupt(stream, "run " + n(run) + " of " + n(length) + " values exceeds the " + n(valuesLeft) + " values left");
}

// Runs are maximal, so 7, 7, 7 coded as a run of two and a run of one is refused although it would
// expand to the same values. The run number must be at least 1, as the first run has no
// predecessor.
void runNotMaximal(const char* stream, u64 run) {
  corrupt(stream, "run " + n(run) + " repeats the value of run " + n(run - 1));
}

void repeatWithoutValue(const char* stream, u64 bitPosition) {
  corrupt(stream, "the first value, at bit " + n(bitPosition) + ", repeats a previous one");
}

void atomSize(const char* stream, u64 atomSize) {
  corrupt(stream, "atom size " + n(atomSize) + " is not 1 to 4 bytes");
}

void atomSizeTwice(const char* stream, u64 dictionary, u64 header) {
  corrupt(stream, "dictionary atom size " + n(dictionary) + " differs from the header's " + n(header));
}

// The atom size is in bytes: symbol 300 does not fit an atom of 1 byte, whose largest value is
// 255.
void nullSymbolWide(const char* stream, u64 symbol, u64 atomSize) {
  corrupt(stream, "null symbol " + n(symbol) + " exceeds an atom of " + n(atomSize) + " bytes");
}

void nullLeafEntry(const char* stream, u64 position, u64 entry) {
  corrupt(stream, "null leaf position " + n(position) + " holds entry " + n(entry) + ", not the null entry 0");
}

void nullEntryNotEmpty(const char* stream, u64 atoms) {
  corrupt(stream, "the null entry holds " + n(atoms) + " atoms, not 0");
}

// The header's promise of nulls can be broken in two ways with separate reports: here no entry
// spells the null text, while in nullTextUnused no value is that text.
void nullTextMissing(const char* stream, u64 symbol) {
  corrupt(stream, "the header announces nulls, but no entry is the text of null symbol " + n(symbol));
}

// The last number is the count of entries, so with entries numbered from 0, naming entry 5 of 5 is
// already outside.
void leafEntryOutside(const char* stream, u64 leaf, u64 entry, u64 entries) {
  corrupt(stream, "Huffman leaf " + n(leaf) + " names entry " + n(entry) + " of " + n(entries));
}

void entrySignSet(const char* stream, u64 entry) {
  corrupt(stream, "entry " + n(entry) + " has its sign bit set: entries never get shorter");
}

void entryOutOfOrder(const char* stream, u64 entry) {
  corrupt(stream, "entry " + n(entry) + " does not follow entry " + n(entry - 1) + " in key order");
}

void nullTextUnused(const char* stream, u64 symbol) {
  corrupt(stream, "the header announces nulls, but no value is the text of null symbol " + n(symbol));
}

void noRows(const char* stream) { corrupt(stream, "a column of 0 values: its writer writes at least 1"); }

void noRowsWithValues(const char* stream) {
  corrupt(stream, "a column of 0 values whose header announces present values: its writer writes the all-null "
                  "stream for it");
}

void dictionaryAtoms(const char* stream, u64 atoms, u64 announced) {
  corrupt(stream, "dictionary entries hold " + n(atoms) + " atoms, the header says " + n(announced));
}

// A maximum over the values, where valueAtoms reports their sum: values of 3, 5 and 3 atoms give 5
// here and 11 there.
void longestValueAtoms(const char* stream, u64 atoms, u64 announced) {
  corrupt(stream, "the longest value holds " + n(atoms) + " atoms, the header says " + n(announced));
}

void valueAtoms(const char* stream, u64 atoms, u64 announced) {
  corrupt(stream, "the values hold " + n(atoms) + " atoms, the header says " + n(announced));
}

void atomTableWidth(const char* stream, u64 bitPosition, u64 width, u64 atomBits) {
  corrupt(stream, "atom table width " + n(width) + " at bit " + n(bitPosition) + " is not the atom's " + n(atomBits) +
                      " bits");
}

void terminatorMissing(const char* stream) {
  corrupt(stream, "no code of the table ends a value: the atom 0 is missing");
}

void atomsNotAscending(const char* stream, u64 index, u64 atom, u64 previous) {
  corrupt(stream, "atom " + n(index) + " of the table, " + n(atom) + ", does not follow " + n(previous));
}

void atomEntryLength(const char* stream, u64 entry, u64 atoms) {
  corrupt(stream, "atom table entry " + n(entry) + " holds " + n(atoms) + " atoms, not 1");
}

void alphabetEntryEmpty(const char* stream, u64 entry) {
  corrupt(stream, "alphabet entry " + n(entry) + " holds no atoms");
}

void wordAtomNotAtom(const char* stream, u64 entry, u64 symbol, u64 atoms) {
  corrupt(stream, "word entry " + n(entry) + " is spelled with alphabet index " + n(symbol) + ", not one of the " +
                      n(atoms) + " atoms");
}

void wordsWithoutCodes(const char* stream, u64 leaves) {
  corrupt(stream, "word entries are spelled by codes, but the code table has " + n(leaves) + " leaves");
}

// With a single leaf each code yields the same symbol, so if that symbol does not end a value, no
// value could ever be finished.
void valueWithoutEnd(const char* stream, u64 symbol) {
  corrupt(stream, "the code table's only leaf, alphabet index " + n(symbol) + ", never ends a value");
}

void nullMaskWithoutNull(const char* stream) { corrupt(stream, "the header announces nulls, the null mask has none"); }

void allNullPresent(const char* stream, u64 row) {
  corrupt(stream, "the column has no code table, but its null mask leaves row " + n(row) + " present");
}

// Covers both directions of one rule: the run-length coder lacks leaves exactly when the column
// lacks a code table. emptyPrefix says that the coder is the side that is empty.
void allNullPrefix(const char* stream, bool emptyPrefix) {
  corrupt(stream, emptyPrefix ? "the run-length coder has no leaves, but the column has a code table"
                              : "the column has no code table, but its run-length coder has leaves");
}

// The phrase in what joins the two counts and must read as a clause: 9, 10 and "the column has"
// give "counts 9 values, the column has 10".
void offsetCount(const char* stream, u64 count, u64 expected, const char* what) {
  corrupt(stream, "the offset table counts " + n(count) + " values, " + std::string(what) + " " + n(expected));
}

// Compares a listed offset with the byte where the value really starts; valueOffsetOutside instead
// reports an offset beyond the bounds of the values.
void valueOffset(const char* stream, u64 value, u64 byte, u64 listed) {
  corrupt(stream, "value " + n(value) + " starts at byte " + n(byte) + ", the offset table says " + n(listed));
}

void valueOffsetOutside(const char* stream, u64 value, u64 listed, u64 first, u64 end) {
  corrupt(stream, "the offset table places value " + n(value) + " at byte " + n(listed) + ", outside bytes " +
                      n(first) + ".." + n(end) + " of the values");
}

void blobBytes(const char* stream, u64 bytes, u64 announced) {
  corrupt(stream, "the values hold " + n(bytes) + " bytes, the header says " + n(announced));
}

// The expected text finishes the sentence after "is not in", so it has to be a noun phrase naming
// a form.
void coderHeaderNotFixed(const char* stream, u64 bitPosition, const char* expected) {
  corrupt(stream, "number-length header at bit " + n(bitPosition) + " is not in " + expected);
}

// The value number is an index over the whole stream, not within a chunk: decodeSplitValues passes
// firstIndex + done + k, so 1000 + 256 + 3 reports value 1259. Nulls belong to the whole's coder,
// and a part is read after a present whole, which leaves a null part without meaning.
void partCodedNull(const char* stream, const char* part, u64 value) {
  corrupt(stream, "the " + std::string(part) + " of value " + n(value) + " is coded as a null");
}

void precisionOutside(const char* stream, u64 bitPosition, u64 precision) {
  corrupt(stream, "precision " + n(precision) + " at bit " + n(bitPosition) + " lies outside 1..15");
}

void rawFieldOutside(const char* stream, const char* field, u64 value, u64 got, u64 largest) {
  corrupt(stream, "the " + std::string(field) + " field of value " + n(value) + " is " + n(got) + ", above " +
                      n(largest));
}

void scaleNotFinite(const char* stream, std::int32_t precision) {
  corrupt(stream, "precision " + std::to_string(precision) + " gives no finite power of ten");
}

// std::to_string prints such a double as a word like "inf" or "nan", so its six fixed decimals
// lose nothing here.
void notFinite(const char* stream, const char* field, double value) {
  corrupt(stream, std::string(field) + " " + std::to_string(value) + " is not finite");
}

// Seventeen significant digits tell any two doubles apart. With std::to_string's six decimals a
// mean of 2.0000000001 would print as 2.000000 and seem to contradict the message. The longest
// result is 24 characters, such as a negative number with a three-digit exponent, so 32 bytes hold
// it with its terminator.
void meanNotWhole(const char* stream, double mean) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", mean);
  corrupt(stream, std::string("the mean ") + text + " is not a whole number");
}

void millisecondsOutside(const char* stream, u64 value, std::int64_t milliseconds) {
  corrupt(stream, "the millisecond part of value " + n(value) + " is " + std::to_string(milliseconds) +
                      ", outside 0..999");
}

// Seconds may fit 64 bits while their thousandfold does not: 9223372036854776 seconds is already
// past the largest signed 64-bit count of milliseconds.
void secondsOutside(const char* stream, u64 value, std::int64_t seconds) {
  corrupt(stream, "value " + n(value) + " of " + std::to_string(seconds) +
                      " seconds lies outside the 64-bit milliseconds");
}

void emptyWithoutEmptyValue(const char* stream, u64 value) {
  corrupt(stream, "value " + n(value) + " has an absent interval, but the stream gives no empty value");
}

void layoutNotWritten(const char* stream) {
  corrupt(stream, "its coder writes the 9.x layout only, and this container has the V2 layout");
}

// The flags are printed in decimal, so a set of bits 0x11 shows as 17.
void nullRecordWithKinds(const char* stream, u64 record, unsigned flags) {
  corrupt(stream, "record " + n(record) + " is flagged null along with other kinds (flags " + n(flags) + ")");
}

namespace {

// Opens the text of the reports about one record, so they all start with its number in the same
// form.
std::string recordText(u64 record) { return "record " + n(record) + ": "; }

}  // namespace

void tableCount(const char* stream, u64 count, u64 rows) {
  corrupt(stream, "the record table lists " + n(count) + " records, the block has " + n(rows));
}

// The offset is the table's claim and reached is where the record was found to start.
void tableOffset(const char* stream, u64 record, u64 offset, u64 reached) {
  corrupt(stream,
          recordText(record) + "the record table puts it at byte " + n(offset) + ", it starts at byte " + n(reached));
}

void tableBox(const char* stream, u64 record) {
  corrupt(stream, recordText(record) + "its box in the record table is not that of its coded points");
}

// Compares final sums, and field must be a plural noun: 12, "points" and 15 give "the records hold
// 12 points, the header says 15".
void blockTotal(const char* stream, const char* field, u64 decoded, u64 header) {
  corrupt(stream, "the records hold " + n(decoded) + " " + field + ", the header says " + n(header));
}

// Catches an excess at the record that causes it, before the sums of blockTotal are complete. If
// the header announces 15 points and 12 are used, a record 4 with 5 more gives "record 4: 5
// points, but only 3 of the header's are left".
void recordBeyondTotal(const char* stream, u64 record, const char* field, u64 count, u64 left) {
  corrupt(stream, recordText(record) + n(count) + " " + field + ", but only " + n(left) + " of the header's are left");
}

// Reported as truncated, not corrupt, because the announced count asks for more bits than the
// stream still has.
void recordPointsPastBits(const char* stream, u64 record, u64 points, u64 bitsLeft) {
  truncatedText(stream, recordText(record) + n(points) + " coded points cannot fit the " + n(bitsLeft) + " bits left");
}

void recordCodedNull(const char* stream, u64 record, const char* field) {
  corrupt(stream, recordText(record) + "its " + std::string(field) + " is coded as a null");
}

// A point with both coordinates null is not this fault; one null beside one present coordinate is.
void recordHalfNullPoint(const char* stream, u64 record, u64 point) {
  corrupt(stream, recordText(record) + "point " + n(point) + " has one coordinate coded as a null, not both");
}

void recordEmptyWithKinds(const char* stream, u64 record, unsigned kinds) {
  corrupt(stream, recordText(record) + "it has no points, but its record kinds are " + n(kinds));
}

void recordPartsWithoutPoints(const char* stream, u64 record, u64 parts) {
  corrupt(stream, recordText(record) + "its " + n(parts) + " parts hold no point");
}

void recordShapeType(const char* stream, u64 record, u64 parts, u64 points, unsigned generalType) {
  corrupt(stream,
          recordText(record) + n(parts) + " parts of " + n(points) + " points do not fit shape type " + n(generalType));
}

void recordWithoutCurves(const char* stream, u64 record) {
  corrupt(stream, recordText(record) + "its record kinds announce curve segments, its count is 0");
}

// A start can lie on a point of the record and still be refused, because the segment also needs an
// end point.
void curveStartOutside(const char* stream, u64 record, u64 segment, u64 start, u64 points) {
  corrupt(stream, recordText(record) + "curve segment " + n(segment) + " starts at point " + n(start) + " of " +
                      n(points) + " and has no end point");
}

void curveBeforePrevious(const char* stream, u64 record, u64 segment, u64 start, u64 previous) {
  corrupt(stream, recordText(record) + "curve segment " + n(segment) + " starts at point " + n(start) +
                      ", before the previous one (point " + n(previous) + ")");
}

// The phrase in what completes the sentence and so starts with a verb, as in "is too short".
void multipatchTail(const char* stream, u64 record, u64 size, const char* what) {
  corrupt(stream, recordText(record) + "its multipatch tail of " + n(size) + " bytes " + what);
}

}  // namespace zefdb::stream_fault
