// IFileKVNClassImpl of tables and feature classes: a written container
// becomes the class's storage, or the class returns to its rows.
//
// Taking over copies the container's files into the korvane's folder under
// temporary names, records them and the compressed state in one
// transaction, and renames them to their final names before that
// transaction commits; a failure anywhere removes what was copied and
// rolls the catalog back. Only an uncompressed class takes a container
// over, so no final name is ever one that the catalog still refers to.
#include <system_error>

#include "platform/host/host_call.h"
#include "platform/host/host_objects.h"
#include "platform/win/codepage.h"

namespace host {

namespace {

void pollTracker(IUnknown* trackCancel) {
  if (!trackCancel) return;
  win::ComPtr<IHostTrackCancel> tracker = win::ComPtr<IUnknown>(trackCancel).as<IHostTrackCancel>();
  if (!tracker) throw CallFailure(E_INVALIDARG, "the cancel tracker lacks IHostTrackCancel");
  VARIANT_BOOL goOn = VARIANT_TRUE;
  if (HRESULT hr = tracker->Continue(&goOn); FAILED(hr)) throw CallFailure(hr, "the cancel tracker failed");
  if (goOn == VARIANT_FALSE) throw CallFailure(E_ABORT, "cancelled");
}

void removeAll(const std::vector<std::filesystem::path>& files) {
  std::error_code ignored;
  for (const auto& file : files) std::filesystem::remove(file, ignored);
}

}  // namespace

HRESULT ClassObject::ReplaceDataFile(BSTR name, VARIANT_BOOL compress, BSTR keyword, IUnknown* trackCancel) {
  return callWith(
      "IFileKVNClassImpl.ReplaceDataFile",
      [&] { return argumentText(name) + "," + argumentText(compress) + "," + argumentText(keyword); },
      [&] {
        if (compress != VARIANT_FALSE) {
          takeOverContainer(bstrText(name), trackCancel);
        } else {
          returnToRows(bstrText(name), bstrText(keyword), trackCancel);
        }
        return S_OK;
      });
}

void ClassObject::takeOverContainer(const std::u16string& baseText, IUnknown* trackCancel) {
  Korvane& korvane = *workspace_->korvane();
  const std::filesystem::path base(baseText);
  const std::string baseName = base.filename().string();
  std::error_code error;
  if (baseName.empty() || !std::filesystem::is_regular_file(base.string() + ".zef", error)) {
    throw CallFailure(E_INVALIDARG, "no container at " + base.string() + ".zef");
  }
  if (korvane.dataset(info_.id).compressed) {
    throw CallFailure(E_INVALIDARG, "the dataset " + win::fromUtf16(info_.name) + " is already compressed");
  }
  pollTracker(trackCancel);

  // Every file named after the base: the container, its index and
  // projection files, the side indexes and the schema description. The
  // suffix comes from a directory entry, so it never leads out of the folder.
  std::vector<std::string> suffixes;
  for (const auto& entry : std::filesystem::directory_iterator(base.parent_path().empty() ? "." : base.parent_path())) {
    std::string entryName = entry.path().filename().string();
    if (entry.is_regular_file() && entryName.size() > baseName.size() + 1 &&
        entryName.compare(0, baseName.size() + 1, baseName + ".") == 0) {
      suffixes.push_back(entryName.substr(baseName.size()));
    }
  }

  std::vector<std::filesystem::path> copied, placed;
  std::vector<std::string> finalNames;
  try {
    for (const std::string& suffix : suffixes) {
      pollTracker(trackCancel);
      std::string finalName = std::to_string(info_.id) + suffix;
      std::filesystem::path incoming = korvane.folder() / (finalName + ".incoming");
      std::filesystem::copy_file(base.parent_path() / (baseName + suffix), incoming,
                                 std::filesystem::copy_options::overwrite_existing);
      copied.push_back(incoming);
      finalNames.push_back(finalName);
    }
    Transaction transaction(korvane.db());
    korvane.setFiles(info_.id, finalNames);
    korvane.setStorage(info_.id, true, korvane.dataset(info_.id).keyword);
    korvane.dropIndexes(info_.id);
    for (std::size_t i = 0; i < copied.size(); ++i) {
      std::filesystem::path target = korvane.folder() / finalNames[i];
      std::filesystem::rename(copied[i], target);
      placed.push_back(target);
    }
    transaction.commit();
  } catch (...) {
    removeAll(copied);
    removeAll(placed);
    throw;
  }
}

void ClassObject::returnToRows(const std::u16string& name, const std::u16string& keyword, IUnknown* trackCancel) {
  Korvane& korvane = *workspace_->korvane();
  if (name != info_.name) {
    throw CallFailure(E_INVALIDARG,
                      "\"" + win::fromUtf16(name) + "\" is not the name of the dataset " + win::fromUtf16(info_.name));
  }
  if (!keyword.empty()) {
    bool known = false;
    for (const std::u16string& offered : korvane.keywords()) known = known || offered == keyword;
    if (!known) throw CallFailure(E_INVALIDARG, "unknown configuration keyword " + win::fromUtf16(keyword));
  }
  pollTracker(trackCancel);
  std::vector<std::filesystem::path> taken;
  for (const std::string& file : korvane.files(info_.id)) taken.push_back(korvane.folder() / file);
  Transaction transaction(korvane.db());
  korvane.setStorage(info_.id, false, keyword);
  korvane.setFiles(info_.id, {});
  transaction.commit();
  removeAll(taken);  // no longer referred to; a file left behind is harmless
}

}  // namespace host
