// A batch of index entries put into key order before it enters the B-tree:
// by high part, then low part, ascending and unsigned; entries of equal
// keys keep their order (a stable radix sort, whose passes skip the key
// bytes that every entry shares).
#pragma once

#include <vector>

#include "Bixx/ixx_file_writer.h"

namespace zef2x0ixx {

// spare: scratch space, resized to the batch.
void sortKeyBatch(std::vector<IxxKeyRecord>& batch, std::vector<IxxKeyRecord>& spare);

}  // namespace zef2x0ixx
