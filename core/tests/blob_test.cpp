/*
 * Checks a byte buffer whose copies share memory until one of them is written. Sharing is proved
 * by comparing data pointers, and separation by changing one copy and reading the other. Reads go
 * through a const reference, since data() on a non-const blob hands out writable bytes and so
 * changes how later copies behave. The remaining tests cover ordering, searching, replacing and
 * the rule that capacity does not shrink.
 */
#include "core/blob.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

using decore::blob_t;

// The vector is gone when this returns, so the tests rely on the blob holding its own copy of the
// bytes.
blob_t bytes(std::initializer_list<BYTE> values) {
  std::vector<BYTE> copy(values);
  return blob_t(copy.data(), static_cast<std::uint32_t>(copy.size()));
}

// The const parameter selects the const data(), so looking at a blob neither detaches it nor stops
// it from being shared. An empty blob may give a null pointer here; with size 0 that is a valid
// empty range.
std::vector<BYTE> contents(const blob_t& blob) {
  const BYTE* data = blob.data();
  return std::vector<BYTE>(data, data + blob.size());
}

TEST(BlobTest, EmptyAndSizedConstruction) {
  const BYTE one = 1;
  // A null pointer makes the blob empty whatever count comes with it.
  EXPECT_TRUE(blob_t(nullptr, 5).isEmpty());
  EXPECT_TRUE(blob_t(&one, 0).isEmpty());
  EXPECT_EQ(blob_t(&one, 0).capacity(), 0u);

  blob_t sized(0u);
  EXPECT_TRUE(sized.isEmpty());
  EXPECT_EQ(sized.size(), 0u);
  // Without the cast the non-const data() would be called, which is the one that hands out a
  // writable buffer.
  EXPECT_EQ(static_cast<const blob_t&>(sized).data(), nullptr);

  blob_t four(4u);
  EXPECT_EQ(four.size(), 4u);
  EXPECT_EQ(four.capacity(), 4u);
}

TEST(BlobTest, CompareOrdersByBytesThenShorterFirst) {
  struct Case {
    blob_t a;
    blob_t b;
    int sign;
  };
  const Case cases[] = {
      {bytes({1, 2}), bytes({1, 2, 3}), -1},
      {bytes({1, 3}), bytes({1, 2, 3}), 1},
      {bytes({1, 2, 3}), bytes({1, 2, 3}), 0},
      {bytes({0xFF}), bytes({0x01}), 1},  // unsigned bytes
      {blob_t(), blob_t(), 0},
      {blob_t(), bytes({1}), -1},
      {bytes({1}), blob_t(), 1},
  };
  for (const Case& c : cases) {
    int result = c.a.compare(c.b);
    // Reduces the result to -1, 0 or 1, since compare promises no particular magnitude to this
    // table: a result of 5 gives 1 - 0 = 1.
    EXPECT_EQ((result > 0) - (result < 0), c.sign) << "case " << &c - cases;
  }
  EXPECT_TRUE(bytes({1, 2}) < bytes({1, 2, 3}));
  EXPECT_TRUE(bytes({1, 2}) == bytes({1, 2}));
  // The second byte, 3 against 2, decides before the lengths are looked at.
  EXPECT_TRUE(bytes({1, 3}) >= bytes({1, 2, 3}));

  // Null bytes: equal to an empty buffer, below any other; an empty buffer
  // is below any bytes that are not null, even zero of them.
  const BYTE one = 1;
  EXPECT_EQ(blob_t().compare(nullptr, 0), 0);
  EXPECT_EQ(bytes({1}).compare(nullptr, 0), 1);
  EXPECT_EQ(blob_t().compare(&one, 0), -1);
  EXPECT_TRUE(bytes({1}).equals(&one, 1));
}

TEST(BlobTest, FindAndRfind) {
  blob_t haystack = bytes({1, 2, 3, 2, 3});
  const BYTE pattern[] = {2, 3};
  EXPECT_EQ(haystack.find(pattern, 2, 0), 1);
  EXPECT_EQ(haystack.find(pattern, 2, 2), 3);
  // From index 4 only one byte is left, too few for the pattern of two.
  EXPECT_EQ(haystack.find(pattern, 2, 4), -1);
  EXPECT_EQ(haystack.find(bytes({3, 2}), 0), 2);
  // An empty pattern is not found, rather than matching at the start position.
  EXPECT_EQ(haystack.find(blob_t(), 0), -1);
  EXPECT_EQ(haystack.find(pattern, 0, 0), -1);
  EXPECT_EQ(blob_t().find(pattern, 2, 0), -1);
  EXPECT_EQ(haystack.find(BYTE{3}, 3), 4);
  EXPECT_EQ(haystack.find(BYTE{1}, 1), -1);
  EXPECT_EQ(haystack.find(BYTE{9}), -1);

  // The match is at index 0, so a backward search that stops before the first byte fails here.
  EXPECT_EQ(bytes({7, 1, 1}).rfind(BYTE{7}), 0);
  EXPECT_EQ(bytes({0, 5, 0, 0, 5}).rfind(BYTE{5}), 4);
  EXPECT_EQ(bytes({0, 5}).rfind(BYTE{9}), -1);
  EXPECT_EQ(blob_t().rfind(BYTE{0}), -1);

  // The starting value is one no search returns, which shows that a failed search leaves the
  // position untouched.
  int position = -7;
  EXPECT_FALSE(haystack.find(position, BYTE{9}));
  EXPECT_EQ(position, -7);
  EXPECT_TRUE(haystack.find(position, pattern, 2, 2));
  EXPECT_EQ(position, 3);
  EXPECT_TRUE(haystack.rfind(position, BYTE{2}));
  EXPECT_EQ(position, 3);
}

TEST(BlobTest, ReplaceSequencesAndBytes) {
  blob_t grown = bytes({1, 2, 3, 2});
  // The result counts replacements, not bytes: two matches each grow by one byte, taking the size
  // from 4 to 6.
  EXPECT_EQ(grown.replace(bytes({2}), bytes({9, 9})), 2);
  EXPECT_EQ(contents(grown), (std::vector<BYTE>{1, 9, 9, 3, 9, 9}));

  blob_t shrunk = bytes({1, 2, 3, 1, 2, 3});
  EXPECT_EQ(shrunk.replace(bytes({2, 3}), bytes({7})), 2);
  EXPECT_EQ(contents(shrunk), (std::vector<BYTE>{1, 7, 1, 7}));

  blob_t removed = bytes({5, 1, 5});
  EXPECT_EQ(removed.replace(bytes({5}), blob_t()), 2);
  EXPECT_EQ(contents(removed), (std::vector<BYTE>{1}));

  // Same size: in place, the search goes on after the inserted bytes.
  blob_t sameSize = bytes({1, 1, 1, 1});
  // After the first match the bytes are 2, 1, 1, 1 and the search resumes at index 2. Resuming at
  // index 1 would match the inserted 1 together with the next byte and give another result.
  EXPECT_EQ(sameSize.replace(bytes({1, 1}), bytes({2, 1})), 2);
  EXPECT_EQ(contents(sameSize), (std::vector<BYTE>{2, 1, 2, 1}));

  blob_t unchanged = bytes({1, 2});
  // Replacing a sequence by itself counts as no replacement, although the byte occurs.
  EXPECT_EQ(unchanged.replace(bytes({1}), bytes({1})), 0);
  EXPECT_EQ(unchanged.replace(BYTE{2}, BYTE{2}), 0);

  blob_t self = bytes({4, 5});
  // The pattern is the object being edited, so replace must not lose it while it rewrites the
  // bytes.
  EXPECT_EQ(self.replace(self, bytes({6})), 1);
  EXPECT_EQ(contents(self), (std::vector<BYTE>{6}));

  blob_t single = bytes({3, 0, 3});
  EXPECT_EQ(single.replace(BYTE{3}, BYTE{8}), 2);
  EXPECT_EQ(contents(single), (std::vector<BYTE>{8, 0, 8}));
}

TEST(BlobTest, CopiesShareUntilWritten) {
  blob_t original = bytes({1, 2, 3});
  blob_t copy = original;
  EXPECT_EQ(static_cast<const blob_t&>(copy).data(), static_cast<const blob_t&>(original).data());

  // The non-const data() detaches copy from original before the write.
  copy.data()[0] = 9;
  EXPECT_EQ(contents(original), (std::vector<BYTE>{1, 2, 3}));
  EXPECT_EQ(contents(copy), (std::vector<BYTE>{9, 2, 3}));

  // While writable data is handed out, copies are deep ...
  BYTE* writable = copy.data();
  // This copy is made while writable still points into copy, so sharing the buffer would let the
  // next write change both.
  blob_t deep = copy;
  writable[1] = 8;
  EXPECT_EQ(contents(deep), (std::vector<BYTE>{9, 2, 3}));
  // ... until makeShareable.
  copy.makeShareable();
  blob_t shared = copy;
  EXPECT_EQ(static_cast<const blob_t&>(shared).data(), static_cast<const blob_t&>(copy).data());

  // Every in-place edit detaches and keeps the flag.
  blob_t edited = original;
  edited.fill(0);
  edited.makeReverse();
  edited += BYTE{4};
  EXPECT_EQ(contents(original), (std::vector<BYTE>{1, 2, 3}));
  EXPECT_EQ(contents(edited), (std::vector<BYTE>{0, 0, 0, 4}));
  blob_t afterEdits = edited;
  EXPECT_EQ(static_cast<const blob_t&>(afterEdits).data(), static_cast<const blob_t&>(edited).data());

  blob_t assigned;
  assigned = original;
  // Self-assignment must not release the bytes before taking them over.
  assigned = assigned;
  EXPECT_EQ(contents(assigned), (std::vector<BYTE>{1, 2, 3}));
}

TEST(BlobTest, PiecesShareWholeBuffers) {
  blob_t whole = bytes({1, 2, 3});
  const BYTE* data = static_cast<const blob_t&>(whole).data();
  // A piece that covers the whole blob shares its buffer: -1 means up to the end, and a count of
  // 10 is cut to the 3 bytes there are.
  EXPECT_EQ(static_cast<const blob_t&>(whole.mid(0, -1)).data(), data);
  EXPECT_EQ(static_cast<const blob_t&>(whole.right(10)).data(), data);
  EXPECT_EQ(static_cast<const blob_t&>(whole.left(3)).data(), data);

  EXPECT_EQ(contents(whole.mid(1)), (std::vector<BYTE>{2, 3}));
  EXPECT_EQ(contents(whole.mid(1, 1)), (std::vector<BYTE>{2}));
  EXPECT_EQ(contents(whole.mid(2, 50)), (std::vector<BYTE>{3}));
  EXPECT_EQ(contents(whole.left(2)), (std::vector<BYTE>{1, 2}));
  EXPECT_EQ(contents(whole.right(2)), (std::vector<BYTE>{2, 3}));

  // A start equal to the size is allowed and gives a blob with no capacity.
  blob_t beyond = whole.mid(3);
  EXPECT_TRUE(beyond.isEmpty());
  EXPECT_EQ(beyond.capacity(), 0u);
}

TEST(BlobTest, AppendingKeepsTheOldBytes) {
  blob_t twice = bytes({1, 2, 3});
  // The source is the buffer that has to grow, so its bytes must still be readable after any move
  // to new memory.
  twice += twice;
  EXPECT_EQ(contents(twice), (std::vector<BYTE>{1, 2, 3, 1, 2, 3}));

  blob_t shared = bytes({4, 5});
  blob_t other = shared;
  shared += other;
  EXPECT_EQ(contents(shared), (std::vector<BYTE>{4, 5, 4, 5}));
  EXPECT_EQ(contents(other), (std::vector<BYTE>{4, 5}));

  blob_t empty;
  empty += blob_t();
  // Appending nothing to an empty blob allocates nothing.
  EXPECT_EQ(empty.capacity(), 0u);

  EXPECT_EQ(contents(bytes({1}) + bytes({2, 3})), (std::vector<BYTE>{1, 2, 3}));
  EXPECT_EQ(contents(bytes({1}) + BYTE{2}), (std::vector<BYTE>{1, 2}));
  EXPECT_EQ(contents(BYTE{0} + bytes({1})), (std::vector<BYTE>{0, 1}));
}

TEST(BlobTest, SizeChangesNeverGiveMemoryBack) {
  blob_t blob = bytes({1, 2, 3, 4});
  blob.resize(2);
  EXPECT_EQ(blob.size(), 2u);
  EXPECT_EQ(blob.capacity(), 4u);
  blob.clear();
  EXPECT_TRUE(blob.isEmpty());
  EXPECT_EQ(blob.capacity(), 4u);

  blob_t reserved;
  reserved.reserve(10);
  EXPECT_EQ(reserved.size(), 0u);
  EXPECT_EQ(reserved.capacity(), 10u);
  // Three bytes fit into the ten reserved, so the capacity stays as it was.
  reserved.resize(3);
  EXPECT_EQ(reserved.capacity(), 10u);

  // Growth is exact and keeps the bytes in use.
  blob_t grown = bytes({7, 8});
  // Only the two old bytes are checked afterwards; the test states nothing about the three added
  // ones.
  grown.resize(5);
  EXPECT_EQ(grown.capacity(), 5u);
  EXPECT_EQ(grown[0], 7);
  EXPECT_EQ(grown[1], 8);
}

}  // namespace
