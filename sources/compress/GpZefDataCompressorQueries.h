// The queries the data compressor runs on a dataset's connection: copies of
// their kind GUIDs (the connection's kind table holds the originals), and
// how one is made synchronous with its result as the kind's interfaces.
#pragma once

#include <string>

#include "core/exception.h"
#include "core/ref_ptr.h"
#include "dataconn/connection.h"
#include "platform/win/guid.h"

namespace gpzefcompress {

constexpr GUID QUERY_DESCRIBE_TABLE = {0xF8AF7FE9, 0xDD76, 0x4588, {0xA1, 0x0E, 0xBE, 0x1A, 0xDC, 0x16, 0x9E, 0x28}};
constexpr GUID QUERY_GET_EXISTINGBLOCKS = {
    0x9775B143, 0x7469, 0x42FC, {0xA6, 0xFD, 0x35, 0x6C, 0x12, 0x62, 0x1E, 0x54}};
constexpr GUID QUERY_COUNT_BLOCKRECORDS = {
    0x54913EDA, 0xAD78, 0x45EA, {0xB1, 0xBB, 0x48, 0x0F, 0x87, 0xBE, 0xEC, 0x01}};
constexpr GUID QUERY_GET_BLOCKRECORDS = {0x285DD4B7, 0xB9E5, 0x48FD, {0xB3, 0xD7, 0x69, 0x7F, 0xCC, 0x6A, 0x52, 0x14}};

template <class Kind, class Result>
struct TypedQuery {
  gpzef::RefPtr<Kind> query;
  gpzef::RefPtr<Result> result;
};

// A new synchronous query of the kind; decore::Exception "Cannot create
// query <name>" when the connection makes none, or one whose query or
// result is not of the kind.
template <class Kind, class Result>
TypedQuery<Kind, Result> newQuery(gpzef::IConnection& connection, REFGUID kind, const char* name) {
  gpzef::RefPtr<gpzef::IQuery> made;
  connection.createQuery(made, kind, false);
  TypedQuery<Kind, Result> typed{gpzef::RefPtr<Kind>(made), {}};
  if (typed.query) typed.result = gpzef::RefPtr<Result>(typed.query->getResult());
  if (!typed.result) {
    decore::src_location_t(u"sources\\compress\\GpZefDataCompressor", __LINE__)
        .raise(decore::str_t(("Cannot create query " + std::string(name)).c_str()));
  }
  return typed;
}

}  // namespace gpzefcompress
