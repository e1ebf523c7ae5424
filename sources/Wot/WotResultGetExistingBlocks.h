// The rows of QUERY_GET_EXISTINGBLOCKS: one text column "block", one row per
// distinct block name of a blocking index, in the order the index lists its
// names, each cut to the level: before its (level + 1)-th dot, so that
// level 1 turns 3.1.4 into 3.1 and leaves 3 whole; level -1 (and any level
// that reaches no dot) cuts nothing. Without a blocking index, at level 0
// or for an index without blocks, a single row whose name is empty stands
// for the whole table.
//
// The getters answer from the current name, whatever the result's state.
#pragma once

#include <set>

#include "core/str.h"
#include "dataconn/GpZefBlockingIndex.h"
#include "dataconn/record_results.h"
#include "sources/Wot/WotConnectionImpl.h"

namespace wot_connection {

class CWotResultGetExistingBlocks : public gpzef::ResultImpl<gpzef::IResultGetExistingBlocks>,
                                    public CWotConnectionHelper {
 public:
  explicit CWotResultGetExistingBlocks(CWotConnection& connection) : CWotConnectionHelper(connection) {}

  // The table name is not used. A blocking index that does not open raises
  // its standard exception.
  void openIndex(const decore::str_t& tableName, const decore::str_t& blockingFile, int level);

  unsigned getFieldCount() override { return 1; }
  decore::str_t getFieldName(unsigned index) override { return index == 0 ? kColumn : decore::str_t(); }
  int getFieldType(unsigned index) override { return index == 0 ? gpzef::field_type::kString : -1; }
  int getFieldWidth(unsigned index) override { return index == 0 ? 64 : 0; }
  int getFieldPrecision(unsigned) override { return 0; }
  bool isFieldNullable(unsigned) override { return false; }
  bool getValue(decore::gis_variant_t& value) override;
  bool getValueByName(const WCHAR* name, decore::gis_variant_t& value) override;
  bool getValueAt(unsigned index, decore::gis_variant_t& value) override;
  bool next() override;

 private:
  static constexpr const WCHAR* kColumn = u"block";

  decore::str_t blockingFile_;
  decore::str_t current_;
  bool singleRow_ = false;
  gpzef::GpZefBlockingIndex index_;
  gpzef::GpZefBlockingIndex::BlockIterator* blocks_ = nullptr;  // the index's
  bool rowPending_ = false;
  int level_ = 0;
  std::set<decore::str_t> delivered_;
};

}  // namespace wot_connection
