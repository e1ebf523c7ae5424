// What the tools, their parameters and the domains share about the host:
// string-table texts, errors in a message list, the words and qualified
// names of datasets in messages, their compression state, and where the
// configuration keywords of a value's workspace come from. A failing host
// call throws decore::Exception (utils::checkHResult, source
// "sources\GpZefFunctionUtils"); a missing interface where one is needed
// raises _com_error with E_POINTER.
#pragma once

#include "core/str.h"
#include "platform/host/gp/framework_interfaces.h"
#include "platform/host/gp/parameter_interfaces.h"
#include "platform/win/com_ptr.h"

namespace gpzef {

// The module whose string table holds the display names and labels, chosen
// when the library loads; null (the process's main module) until then.
void setResourceModule(HMODULE module);
HMODULE getResourceModule();

// The entry's text, or the empty text when there is none.
decore::str_t loadResourceString(UINT id);

// True when a message of the list (which may be null) is an error.
bool hasErrorMessage(host::IGPMessages* messages);

// The word of a dataset type: "feature dataset", "feature class", "table",
// "relationship class", "raster dataset", "raster band", "raster catalog";
// the empty text for any other type.
decore::str_t getDatasetTypeName(IUnknown* dataset);

// The workspace's path, "\", the feature dataset's name and "\" for a class
// inside one (or the container's for a relationship class), and the
// dataset's name: P\FD\FC.
decore::str_t getDatasetName(IUnknown* dataset);

// Whether the dataset's compression state is the one wanted; throws
// decore::Exception "Couldn't check dataset compression status" when the
// state cannot be read.
bool isDatasetCompressed(host::IHostDataset* dataset, bool compressed);

// The name of the workspace that holds what the data element names, from
// which the configuration keywords are opened; null for a null element or
// utilities object, or when the element names nothing in a workspace.
win::ComPtr<IUnknown> getConfigKeywords(host::IDataElement* element, host::IGPUtilities* utilities);

}  // namespace gpzef
