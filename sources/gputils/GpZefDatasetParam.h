// gputils::GpDatasetBase: what the dataset parameters of the two tools
// share. Its check of a value looks at existence: an input must exist
// (unless the host says the value was validated already while it
// updates), an existing output is an error or a warning by the overwrite
// setting. Its helpers make the data types, domains and values of the
// concrete classes and resolve values into data elements.
#pragma once

#include <initializer_list>
#include <optional>

#include "sources/gputils/GpZefParameterDef.h"

namespace gputils {

class GpDatasetBase : public GpParameterDef {
 public:
  GpDatasetBase(const decore::str_t& name, const decore::str_t& label, int parameterType, int direction);

  // The parameter's datasets domain keeps only datasets of the wanted
  // compression state (true: compressed).
  void setCompressedChecking(bool wantCompressed);

  void validateValue(GpParameterContext& context, host::IGPMessage* message) override;

 protected:
  // A composite data type of the host data types, in order.
  static win::ComPtr<host::IGPDataType> makeCompositeDataType(
      std::initializer_list<win::ComPtr<host::IGPDataType>> members);
  static win::ComPtr<host::IGPDataType> makeDataType(const CLSID& clsid);
  // The library's datasets domain over the types, in order, with this
  // parameter's compression filter.
  win::ComPtr<host::IGPDatasetDomain> makeDatasetsDomain(std::initializer_list<LONG> types) const;
  // A composite of the file-korvane domain and the datasets domain of
  // feature classes, feature datasets, tables, raster catalogs and raster
  // datasets.
  win::ComPtr<host::IGPDomain> makeKorvaneOrDatasetDomain() const;
  // A new data element value with nothing set.
  static win::ComPtr<host::IGPValue> makeEmptyValue();

  // Replaces the message by the text (type 100, code 1, without label)
  // when the value is a dataset whose path has parents that are no folders
  // on disk: it lies in a feature dataset.
  void checkFeatureDatasetRule(GpParameterContext& context, host::IGPMessage* message, const decore::str_t& text);
  // The first object the utilities decode from the value; false when the
  // decoding fails, which is no error.
  static bool decodeDataset(GpParameterContext& context, host::IGPValue* value, win::ComPtr<IUnknown>& dataset);
  // The dataset the utilities open for the value; none when that fails.
  static win::ComPtr<host::IHostDataset> openDataset(GpParameterContext& context, host::IGPValue* value);
  // The value's own data element for a korvane, a feature dataset or a
  // raster dataset, else the one the utilities make for another dataset,
  // else the value's own when it is a data element value; none without a
  // value.
  win::ComPtr<host::IDataElement> dataElementOf(GpParameterContext& context);
  // The value's dataset type; none when it is no IDEDataset.
  static std::optional<LONG> datasetTypeOf(host::IGPValue* value);

 private:
  void checkInput(GpParameterContext& context, host::IGPMessage* message);
  void checkOutput(GpParameterContext& context, host::IGPMessage* message);

  bool warnIfOutputExists_ = true;
  bool ignoreOverwriteSetting_ = false;
  bool compressedChecking_ = false;
  bool wantCompressed_ = false;  // read only while compressedChecking_ is set
};

}  // namespace gputils
