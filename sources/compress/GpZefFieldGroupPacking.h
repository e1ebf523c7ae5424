// Field-group packing: a physical field stores one value per record, also
// when it holds a group of logical fields. Packed value of a record, by the
// physical field's compressor:
//   one logical field        its value itself
//   ZIPS (2), RANGE (4)      a byte string of little-endian i32, one per
//                            field in order; a null field gives the low 32
//                            bits of intNullValue (N); null when all are
//   WORD, RLEWORD (text      for every field but the last its UTF-16LE text
//   groups)                  padded with zero bytes to its value size (2 x
//                            width, GpZefCompressorsInfo.h); the last one
//                            unpadded; a null field is zero bytes; then,
//                            when some but not all fields are null, the
//                            trailer: atomSize zero bytes and the low 2 x n
//                            bytes of the null mask (bit k: field k is null),
//                            n = (fields - 1) / (8 x atomSize) + 1; null
//                            when every field is
// Worked example, widths 3, 2, 4 and the texts AB, null, XYZ:
//   41 00 42 00 00 00 | 00 00 00 00 | 58 00 59 00 5A 00 | 00 00 02 00
// A ZIPS pair (7, null) is 07 00 00 00 N; (null, 7) is N 07 00 00 00, and
// a RANGE record (null, null, 5, 6) is N N 05 00 00 00 06 00 00 00: leading
// nulls keep their slots, so a record always packs to the group's width.
#pragma once

#include <cstdint>

#include "Compressor/zeftypes.h"
#include "core/blob.h"
#include "core/variant.h"
#include "sources/compress/GpZefCompressionParams.h"

class MemoryTable;

namespace gpzefcompress {

// The text (UTF-16LE) or bytes of the value, zero-extended to `length`
// bytes and never cut; a null gives `length` zero bytes.
decore::blob_t toFixedBlob(const decore::gis_variant_t& value, std::int64_t length);

// Adds logical field k's value to the record's packed value (acc), its null
// bit to the mask and its value size to the byte offset of the next field.
// A group under any compressor but ZIPS, RANGE and the text ones fails
// ("Unknown combined physical field compressor ...") at its first field
// after the first.
void packValue(decore::gis_variant_t& acc, std::uint32_t& mask, std::int64_t& offset, std::size_t k,
               const decore::gis_variant_t& value, const gpzefparams::PhysicalField& field,
               const zefdb_utils::VekParamSet& parameters);

// The null-flags trailer, for the text compressors only.
void appendNullFlags(decore::gis_variant_t& acc, std::uint32_t mask, const gpzefparams::PhysicalField& field,
                     const zefdb_utils::VekParamSet& parameters);

// Packs the logical columns input, input + 1, ... of the field into column
// output, row by row (a lone field is only moved). REQUIRES: output <= input.
void packFieldGroup(MemoryTable& table, std::uint32_t input, std::uint32_t output,
                    const gpzefparams::PhysicalField& field, const zefdb_utils::VekParamSet& parameters);

}  // namespace gpzefcompress
