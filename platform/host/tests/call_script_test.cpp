// The call script: any host call failed, made to hand out null or logged,
// and any interface taken away, as the tests of the system's host code need.
#include "platform/host/tests/host_objects_fixture.h"

namespace host_test {
namespace {

using namespace host;

class CallScriptTest : public HostObjectsTest {
 protected:
  // The rows a full scan of towns delivers before it stops, and how.
  std::pair<int, HRESULT> scanTowns() {
    win::ComPtr<IHostCursor> cursor;
    HRESULT hr = openTable(u"towns")->Search(nullptr, VARIANT_TRUE, cursor.put());
    if (FAILED(hr) || !cursor) return {0, hr};
    int rows = 0;
    for (;;) {
      win::ComPtr<IHostRow> row;
      hr = cursor->NextRow(row.put());
      if (FAILED(hr) || !row) return {rows, hr};
      ++rows;
    }
  }
};

TEST_F(CallScriptTest, FaultsTakeTheirCallsAsArranged) {
  constexpr HRESULT kHostFault = static_cast<HRESULT>(0x80040351);
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::function<HRESULT()> call;
    HRESULT hr;
    bool handsOutNull;
  };
  win::ComPtr<IUnknown> out;
  auto openTowns = [&] {
    return workspace.as<IHostTableOpener>()->OpenTable(Text(u"towns"), reinterpret_cast<IHostTable**>(out.put()));
  };
  auto exportShape = [&](LONG options) {
    win::ComPtr<IHostCursor> cursor;
    openTable(u"towns")->Search(makeFilter(u"SHAPE").get(), VARIANT_TRUE, cursor.put());
    win::ComPtr<IHostRow> row;
    cursor->NextRow(row.put());
    VARIANT value;
    row->get_Value(1, &value);
    BYTE record[64];
    LONG bytes = sizeof record;
    HRESULT hr = win::ComPtr<IUnknown>(value.punkVal).as<IHostShapeExport>()->ExportShape(options, &bytes, record);
    VariantClear(&value);
    return hr;
  };
  const Case cases[] = {
      {"fail", [] { script().fail("IHostTableOpener.OpenTable", kHostFault); }, openTowns, kHostFault, true},
      {"null", [] { script().returnNull("IHostTableOpener.OpenTable"); }, openTowns, S_OK, true},
      {"only for one name", [] { script().fail("IHostTableOpener.OpenTable", E_FAIL, 0, -1, "log"); }, openTowns,
       S_OK, false},
      {"after two calls", [] { script().fail("IHostCursor.NextRow", kHostFault, 2); },
       [&] {
         auto [rows, hr] = scanTowns();
         return rows == 2 ? hr : E_UNEXPECTED;
       },
       kHostFault, false},
      {"once", [] { script().fail("IHostCursor.NextRow", kHostFault, 0, 1); },
       [&] {
         win::ComPtr<IHostCursor> cursor;
         openTable(u"towns")->Search(nullptr, VARIANT_TRUE, cursor.put());
         win::ComPtr<IHostRow> row;
         HRESULT first = cursor->NextRow(row.put());
         HRESULT second = cursor->NextRow(row.put());
         return first == kHostFault && second == S_OK && row ? S_OK : E_UNEXPECTED;
       },
       S_OK, false},
      {"refused export options", [] { script().fail("IHostShapeExport.ExportShape", E_INVALIDARG, 0, -1, "0x409"); },
       [&] { return exportShape(0x409) == E_INVALIDARG ? exportShape(0x9) : E_UNEXPECTED; }, S_OK, false},
      {"interface taken away", [] { script().removeInterface("IGeoDataset"); },
       [&] {
         void* object = nullptr;
         return openTable(u"towns")->QueryInterface(IGeoDataset::iid, &object);
       },
       E_NOINTERFACE, false},
      {"a derived interface taken away", [] { script().removeInterface("IHostClass"); },
       [&] {
         void* object = nullptr;
         return openTable(u"towns")->QueryInterface(IHostClass::iid, &object);
       },
       E_NOINTERFACE, false},
  };
  for (const Case& c : cases) {
    script().clear();
    c.arrange();
    out = nullptr;
    EXPECT_EQ(c.call(), c.hr) << c.what;
    if (c.handsOutNull) {
      EXPECT_FALSE(out) << c.what;
    }
  }
}

TEST_F(CallScriptTest, TheLogRecordsWhatWasAskedInOrder) {
  script().startLog();
  win::ComPtr<IHostTable> table = openTable(u"towns");
  LONG index = 0;
  table->FindField(Text(u"name"), &index);
  win::ComPtr<IHostCursor> cursor;
  table->Search(makeFilter(u"name").get(), VARIANT_TRUE, cursor.put());
  EXPECT_EQ(script().log(),
            (std::vector<std::string>{"QueryInterface(IHostTableOpener)", "IHostTableOpener.OpenTable(towns)",
                                      "IHostClass.FindField(name)", "QueryInterface(IUnknown)",
                                      "QueryInterface(IHostQueryFilter)", "IHostQueryFilter.put_SubFields(name)",
                                      "IHostTable.Search()", "IHostQueryFilter.get_SubFields()"}));
}

}  // namespace
}  // namespace host_test
