// Encoders made ready over a record set of one field, the outcome of one
// value, and an encoder record written and loaded back.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Bixx/encoder.h"
#include "Bixx/key_size.h"
#include "container/file_input.h"
#include "container/file_output.h"
#include "container/tests/temp_folder.h"

namespace bixx_test {

// {01234567-89AB-CDEF-0123-456789ABCDEF}
constexpr GUID kFieldId = {0x01234567, 0x89AB, 0xCDEF, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};

// A record set positioned on one record.
class RecordStub : public zef2x0ixx::IRecordSet {
 public:
  explicit RecordStub(std::uint32_t type, std::uint32_t fieldCount = 1) : type_(type), fieldCount_(fieldCount) {}
  std::uint32_t getFieldCount() override { return fieldCount_; }
  zef2x0ixx::RecordFieldDef getFieldDef(std::uint32_t) override { return {type_, kFieldId, u"field"}; }
  void getValue(std::uint32_t, decore::gis_variant_t& value) override { value = current; }

  decore::gis_variant_t current;

 private:
  std::uint32_t type_;
  std::uint32_t fieldCount_;
};

inline std::unique_ptr<zef2x0ixx::IEncoder> readyEncoder(const GUID& classGuid, std::uint32_t fieldType,
                                                        std::uint32_t flags, const decore::str_t& parameters = {}) {
  std::unique_ptr<zef2x0ixx::IEncoder> encoder = zef2x0ixx::createEncoder(classGuid, 0);
  RecordStub field(fieldType);
  EXPECT_TRUE(encoder && encoder->init(flags, parameters, &field));
  return encoder;
}

struct Encoded {
  zef2x0ixx::EncodingOutcome outcome;
  std::uint64_t key;
  std::u16string text;
};

// The key starts at 0xDEAD, which an outcome without a key leaves.
inline Encoded encodeValue(zef2x0ixx::IEncoder& encoder, const decore::gis_variant_t& value) {
  Encoded e{zef2x0ixx::kKeyProduced, 0xDEAD, {}};
  decore::str_t text;
  e.outcome = encoder.encode(&value, 1, e.key, text);
  e.text = text.c_str();
  return e;
}

inline Encoded encodeRecordValue(zef2x0ixx::IEncoder& encoder, std::uint32_t fieldType,
                                 const decore::gis_variant_t& value) {
  RecordStub record(fieldType);
  record.current = value;
  Encoded e{zef2x0ixx::kKeyProduced, 0xDEAD, {}};
  decore::str_t text;
  e.outcome = encoder.encodeRecord(&record, e.key, text);
  e.text = text.c_str();
  return e;
}

class EncoderFileTest : public zefdb_utils::TempFolderTest {
 protected:
  // The bytes that save writes.
  std::vector<std::uint8_t> savedBytes(zef2x0ixx::IEncoder& encoder) {
    zefdb_utils::CBufferedFileWriter file;
    EXPECT_TRUE(file.create(path("record"), path("record.tmp")));
    encoder.save(file);
    file.flush();
    file.close();
    EXPECT_TRUE(file.commit());
    return contents("record");
  }
  // An encoder of the class GUID at the start of the bytes, loaded from
  // them and made ready with the flags.
  std::unique_ptr<zef2x0ixx::IEncoder> loaded(const std::vector<std::uint8_t>& bytes, std::uint32_t flags) {
    put("loaded", bytes);
    zefdb_utils::CCachedFileReader file;
    EXPECT_TRUE(file.open(path("loaded")));
    GUID classGuid;
    zef2x0ixx::readGuid(file, classGuid);
    std::unique_ptr<zef2x0ixx::IEncoder> encoder = zef2x0ixx::createEncoder(classGuid, 0);
    EXPECT_NE(encoder, nullptr);
    if (!encoder) return encoder;
    encoder->load(file);
    EXPECT_EQ(file.getPosition(), bytes.size()) << "load reads the whole record";
    EXPECT_TRUE(encoder->setKeySize(flags));
    return encoder;
  }
};

inline std::vector<std::uint8_t> guidBytes(const GUID& guid) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(&guid);
  return std::vector<std::uint8_t>(p, p + 16);
}

inline std::vector<std::uint8_t> concat(std::initializer_list<std::vector<std::uint8_t>> parts) {
  std::vector<std::uint8_t> out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

}  // namespace bixx_test
