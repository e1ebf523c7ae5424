#include "core/grow_buffer.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(GrowBuffer, SizeStepsToTheNextMultipleOf1024) {
  struct Case {
    unsigned size, grown;
  } cases[] = {{0, 1024}, {1, 1024}, {1023, 1024}, {1024, 2048}, {1500, 2048}, {2048, 3072}};
  for (const Case& c : cases) {
    unsigned char* buffer = nullptr;
    unsigned size = c.size;
    EXPECT_TRUE(utils::growBuffer(&buffer, &size, false));
    EXPECT_EQ(size, c.grown);
    EXPECT_NE(buffer, nullptr);
    utils::freeBuffer(&buffer);
    EXPECT_EQ(buffer, nullptr);
  }
}

TEST(GrowBuffer, KeepCarriesTheContentsOver) {
  unsigned char* buffer = nullptr;
  unsigned size = 0;
  ASSERT_TRUE(utils::growBuffer(&buffer, &size, true));
  std::memset(buffer, 0xAB, size);
  ASSERT_TRUE(utils::growBuffer(&buffer, &size, true));
  EXPECT_EQ(size, 2048u);
  for (unsigned i = 0; i < 1024; ++i) ASSERT_EQ(buffer[i], 0xAB) << i;
  ASSERT_TRUE(utils::growBuffer(&buffer, &size, false));
  EXPECT_EQ(size, 3072u);
  utils::freeBuffer(&buffer);
  utils::freeBuffer(&buffer);  // a null buffer is fine
}
