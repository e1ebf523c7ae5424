/*
 * Checks the query templates through a small query that answers with its own parameters, so that a
 * value set through an interface can be followed into the result. It also checks that a result
 * lives on without its query, and that the connection mutex lets in one thread at a time.
 */
#include "dataconn/query.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

#include "core/ref_ptr.h"
#include "dataconn/connection_mutex.h"
#include "dataconn/locks.h"
#include "dataconn/value_results.h"

using gpzef::adoptRef;
using gpzef::RefPtr;

namespace {

// Answers with what its parameters were set to.
template <typename Interface>
class ParameterEcho : public gpzef::QueryBlockingImpl<Interface, wot_connection::CWotStringResult> {
  using Base = gpzef::QueryBlockingImpl<Interface, wot_connection::CWotStringResult>;

 public:
  // adoptRef takes over the reference that new already holds, so the count is not raised a second
  // time. The false makes the query synchronous.
  ParameterEcho() : Base(RefPtr<wot_connection::CWotStringResult>(new wot_connection::CWotStringResult, adoptRef), false) {}

  void execute() override {
    decore::str_t text;
    text.format(u"%s|%s|%d", this->tableName().c_str(), this->blockingFile().c_str(), this->level());
    this->result()->value = text;
    this->result()->setCompleted(true);
  }
};

std::u16string answer(gpzef::IQuery& query) {
  query.execute();
  // The conversion gives null if the result has no string interface.
  RefPtr<gpzef::IResultString> text(query.getResult());
  return text ? std::u16string(text->getString().c_str()) : u"(no string result)";
}

}  // namespace

TEST(QueryTemplates, BlockingParametersFillTheKindInterfaceOrStandAlone) {
  RefPtr<ParameterEcho<gpzef::IQueryBlockInfo>> blockKind(new ParameterEcho<gpzef::IQueryBlockInfo>, adoptRef);
  // The setters are called through the kind's interface here, and on the concrete type for the
  // table query below.
  gpzef::IQueryBlockInfo& throughInterface = *blockKind;
  EXPECT_EQ(answer(throughInterface), u"||2147483647") << "no name cut by default";
  throughInterface.setTableName(u"roads");
  throughInterface.setBlockingFile(u"/tmp/roads.blk");
  throughInterface.setLevel(1);
  EXPECT_EQ(answer(throughInterface), u"roads|/tmp/roads.blk|1");

  RefPtr<ParameterEcho<gpzef::IQueryTable>> tableKind(new ParameterEcho<gpzef::IQueryTable>, adoptRef);
  tableKind->setBlockingFile(u"b.blk");
  tableKind->setLevel(-1);
  EXPECT_EQ(answer(*tableKind), u"|b.blk|-1");
  EXPECT_FALSE(tableKind->isAsync());
}

TEST(QueryTemplates, ResultIsTheQuerysOwnAndOutlivesIt) {
  RefPtr<gpzef::IResult> result;
  {
    RefPtr<ParameterEcho<gpzef::IQueryTable>> query(new ParameterEcho<gpzef::IQueryTable>, adoptRef);
    result = query->getResult();
    EXPECT_EQ(query->getResult().get(), result.get());
    query->setTableName(u"t");
    query->execute();
  }
  // The query is gone by now; the result is kept alive by the reference taken before.
  RefPtr<gpzef::IResultString> text(result);
  ASSERT_TRUE(text);
  EXPECT_TRUE(text->isCompleted());
  EXPECT_EQ(std::u16string(text->getString().c_str()), u"t||2147483647");
}

TEST(ConnectionMutex, SerialisesItsHoldersAcrossThreads) {
  ASSERT_NE(gpzef::connectionMutex(), nullptr);
  int inside = 0;
  int overlaps = 0;
  auto holder = [&] {
    for (int i = 0; i < 2000; ++i) {
      // Taken anew in each round, so the threads compete 2000 times each. The plain counters are
      // changed only while it is held.
      gpzef::MutexLock hold(gpzef::connectionMutex());
      if (++inside != 1) ++overlaps;
      --inside;
    }
  };
  std::thread first(holder), second(holder);
  first.join();
  second.join();
  // Reading the count without the mutex is sound, since both threads have been joined.
  EXPECT_EQ(overlaps, 0);
}
