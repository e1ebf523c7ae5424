/*
 * Checks generated identifiers for their version bits and for repeats, then the hooks that make
 * generation predictable, and finally the text form. The seed and the source are shared by the
 * whole process, so a replaced source has to be reset.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/win/guid.h"
#include "platform/win/hresult.h"

namespace {

// Gives a GUID an order that std::set can use. The explicit length of 8 keeps zero bytes inside
// Data4.
std::tuple<std::uint32_t, std::uint16_t, std::uint16_t, std::string> fields(const GUID& g) {
  return {g.Data1, g.Data2, g.Data3, std::string(reinterpret_cast<const char*>(g.Data4), 8)};
}

std::vector<GUID> generate(int count) {
  std::vector<GUID> guids(count);
  for (GUID& guid : guids) EXPECT_EQ(CoCreateGuid(&guid), S_OK);
  return guids;
}

TEST(GuidPlatformTest, RandomGuidsAreVersion4) {
  std::set<std::tuple<std::uint32_t, std::uint16_t, std::uint16_t, std::string>> seen;
  for (const GUID& guid : generate(1000)) {
    // The version is the top four bits of Data3; the variant is the top two of Data4[0], binary
    // 10.
    EXPECT_EQ(guid.Data3 >> 12, 4);
    EXPECT_EQ(guid.Data4[0] >> 6, 2);
    seen.insert(fields(guid));
  }
  EXPECT_EQ(seen.size(), 1000u);
}

TEST(GuidPlatformTest, SeedAndSourceHooks) {
  win::seedGuidGenerator(1923);
  std::vector<GUID> first = generate(3);
  win::seedGuidGenerator(1923);
  std::vector<GUID> second = generate(3);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(IsEqualGUID(first[i], second[i]));
  EXPECT_FALSE(IsEqualGUID(first[0], first[1]));

  const GUID fixed = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  win::setGuidSource([&] { return fixed; });
  EXPECT_TRUE(IsEqualGUID(generate(1)[0], fixed));
  // An empty function brings back the generator and drops the lambda, which refers to a local.
  win::setGuidSource({});
  EXPECT_FALSE(IsEqualGUID(generate(1)[0], fixed));
}

TEST(GuidPlatformTest, RegistryText) {
  const GUID guid = {0x6B2E5C34, 0x1A2B, 0x4C3D, {0x8E, 0x9F, 0xA0, 0xB1, 0xC2, 0xD3, 0xE4, 0x05}};
  OLECHAR text[40];
  // The count includes the terminator: 38 characters and one more. A buffer of 38 is therefore too
  // small and gives 0.
  EXPECT_EQ(StringFromGUID2(guid, text, 40), 39);
  EXPECT_EQ(std::u16string(text), u"{6B2E5C34-1A2B-4C3D-8E9F-A0B1C2D3E405}");
  EXPECT_EQ(StringFromGUID2(guid, text, 38), 0);
  EXPECT_TRUE(IsEqualGUID(GUID_NULL, GUID{}));
  EXPECT_FALSE(IsEqualGUID(guid, GUID_NULL));
}

}  // namespace
