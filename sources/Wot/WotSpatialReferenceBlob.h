// The spatial-reference blob: how a raster field's spatial reference
// travels to the raster formatter and is stored with the field. Little-
// endian, parts in this order:
//
//   text length    u16      N, the byte size the host gives for the text
//                           form (its terminator included)
//   text           N bytes  the text form in UTF-16, zero-filled after the
//                           text's end
//   flags          u8       1 XY resolution info, 2 M, 4 Z; other bits 0
//   XY values      3 f64    with flag 1: false X, false Y, XY scale (the
//                           reciprocal of the resolution)
//   M values       2 f64    with flag 2: false M, M scale
//   Z values       2 f64    with flag 4: false Z, Z scale
//   XY tolerance   f64      with flag 1
//   M tolerance    f64      with flag 2
//   Z tolerance    f64      with flag 4
//
// M comes before Z in both groups. Example: the text "W" (N = 4: 'W', the
// terminator) with XY only, false origin (-400, -400), scale 1000 and
// tolerance 0.002 is 04 00 | 57 00 00 00 | 01 | three doubles | one double,
// 2 + 4 + 1 + 24 + 8 = 39 bytes.
//
// A text of 65536 bytes or more has no length here and is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/host/data_interfaces.h"
#include "platform/win/types.h"

namespace wot_connection {

// Writes the blob of the spatial reference into buffer and returns its
// size. Host failures raise _com_error; a text too long for its length, or
// a buffer too small for the blob, decore::Exception.
std::size_t writeSpatialReferenceBlob(host::IHostSpatialReference* reference, BYTE* buffer, std::size_t capacity);

// A blob read back, every part as stored.
struct SpatialReferenceBlob {
  std::vector<BYTE> text;
  std::uint8_t flags = 0;
  double xy[3] = {};
  double m[2] = {};
  double z[2] = {};
  double xyTolerance = 0, mTolerance = 0, zTolerance = 0;
};

// Raises decore::Exception for a blob that breaks the layout: too short for
// a part its flags announce, unknown flag bits, or bytes after its end.
SpatialReferenceBlob readSpatialReferenceBlob(const BYTE* bytes, std::size_t size);

}  // namespace wot_connection
