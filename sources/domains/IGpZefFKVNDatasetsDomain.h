// What the library's type library declares for its domains: the interface
// that turns on a datasets domain's filter by compression state, and the
// class identifiers of the four domain classes, by which the dataset
// parameters and the host create them through COM.
#pragma once

#include "platform/win/guid.h"
#include "platform/win/types.h"
#include "platform/win/unknown.h"
#include "platform/win/variant.h"

// "Turns on filtering for only compressed or uncompressed datasets": true
// keeps compressed datasets, false uncompressed ones. The filter cannot be
// turned off again.
struct IGpZefFKVNDatasetsDomain : IUnknown {
  static constexpr IID iid = {0xD7B40293, 0x99EA, 0x4F7D, {0xB6, 0xAC, 0x7C, 0xBB, 0x09, 0x66, 0xFD, 0x79}};
  static constexpr const char* name = "IGpZefFKVNDatasetsDomain";
  virtual HRESULT put_CompressedChecking(VARIANT_BOOL wanted) = 0;

 protected:
  ~IGpZefFKVNDatasetsDomain() = default;
};

// {995468D7-B974-47fb-A06F-D4DEC8501B1C}
inline constexpr CLSID CLSID_GpZefFKVNDatasetsDomain = {
    0x995468D7, 0xB974, 0x47FB, {0xA0, 0x6F, 0xD4, 0xDE, 0xC8, 0x50, 0x1B, 0x1C}};
// {E0F77D51-38B5-4d17-B122-E09E02949C71}
inline constexpr CLSID CLSID_GpZefFKVNFeatureClassesDomain = {
    0xE0F77D51, 0x38B5, 0x4D17, {0xB1, 0x22, 0xE0, 0x9E, 0x02, 0x94, 0x9C, 0x71}};
// {C7DF78D6-BB02-4d5b-BF53-85D74982367E}
inline constexpr CLSID CLSID_GpZefFKVNRasterDatasetsDomain = {
    0xC7DF78D6, 0xBB02, 0x4D5B, {0xBF, 0x53, 0x85, 0xD7, 0x49, 0x82, 0x36, 0x7E}};
// {91F8A589-AD04-4b9c-A9F9-EC0BD2F7B18F}
inline constexpr CLSID CLSID_GpZefFKVNsDomain = {
    0x91F8A589, 0xAD04, 0x4B9C, {0xA9, 0xF9, 0xEC, 0x0B, 0xD2, 0xF7, 0xB1, 0x8F}};
