// A fault switch under SQLite for the tests: while a FaultVfs lives it is
// SQLite's default file system, passing every call to the one it replaced
// except the write it was armed for, which fails as a full disk or an I/O
// error would; the writes after it go through again (a passing fault). Files opened before it keep the
// file system they were opened with.
#pragma once

#include <sqlite3.h>

#include <cstdint>

namespace test_sqlite {

class FaultVfs {
 public:
  enum class Fault { diskFull, ioError };

  FaultVfs() : real_(sqlite3_vfs_find(nullptr)) {
    vfs_ = *real_;
    vfs_.zName = "fault";
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.pAppData = this;
    vfs_.xOpen = open;
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~FaultVfs() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(real_, 1);
  }
  FaultVfs(const FaultVfs&) = delete;
  FaultVfs& operator=(const FaultVfs&) = delete;

  // The write-th write from now on (1 is the next) fails; 0 disarms.
  void arm(std::uint64_t write, Fault fault) {
    writes_ = 0;
    failAt_ = write;
    fault_ = fault;
  }
  // Whether the armed write was reached.
  bool fired() const { return failAt_ != 0 && writes_ >= failAt_; }

 private:
  struct File {
    sqlite3_file base;
    FaultVfs* owner;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
  };

  static File* self(sqlite3_file* file) { return reinterpret_cast<File*>(file); }

  static int open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* out, int flags, int* outFlags) {
    auto* owner = static_cast<FaultVfs*>(vfs->pAppData);
    File* file = self(out);
    file->base.pMethods = nullptr;
    file->owner = owner;
    const int rc = owner->real_->xOpen(owner->real_, name, file->real(), flags, outFlags);
    if (rc != SQLITE_OK || !file->real()->pMethods) return rc;
    owner->methods_ = *file->real()->pMethods;
    owner->methods_.xClose = [](sqlite3_file* f) { return self(f)->real()->pMethods->xClose(self(f)->real()); };
    owner->methods_.xRead = [](sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
      return self(f)->real()->pMethods->xRead(self(f)->real(), buffer, amount, offset);
    };
    owner->methods_.xWrite = [](sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
      FaultVfs& o = *self(f)->owner;
      ++o.writes_;
      if (o.writes_ == o.failAt_) return o.fault_ == Fault::diskFull ? SQLITE_FULL : SQLITE_IOERR_WRITE;
      return self(f)->real()->pMethods->xWrite(self(f)->real(), buffer, amount, offset);
    };
    owner->methods_.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
      return self(f)->real()->pMethods->xTruncate(self(f)->real(), size);
    };
    owner->methods_.xSync = [](sqlite3_file* f, int flags) {
      return self(f)->real()->pMethods->xSync(self(f)->real(), flags);
    };
    owner->methods_.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
      return self(f)->real()->pMethods->xFileSize(self(f)->real(), size);
    };
    owner->methods_.xLock = [](sqlite3_file* f, int lock) {
      return self(f)->real()->pMethods->xLock(self(f)->real(), lock);
    };
    owner->methods_.xUnlock = [](sqlite3_file* f, int lock) {
      return self(f)->real()->pMethods->xUnlock(self(f)->real(), lock);
    };
    owner->methods_.xCheckReservedLock = [](sqlite3_file* f, int* out) {
      return self(f)->real()->pMethods->xCheckReservedLock(self(f)->real(), out);
    };
    owner->methods_.xFileControl = [](sqlite3_file* f, int op, void* arg) {
      return self(f)->real()->pMethods->xFileControl(self(f)->real(), op, arg);
    };
    owner->methods_.xSectorSize = [](sqlite3_file* f) {
      return self(f)->real()->pMethods->xSectorSize(self(f)->real());
    };
    owner->methods_.xDeviceCharacteristics = [](sqlite3_file* f) {
      return self(f)->real()->pMethods->xDeviceCharacteristics(self(f)->real());
    };
    // No shared memory or memory mapping: journals of the DELETE kind only.
    owner->methods_.iVersion = 1;
    file->base.pMethods = &owner->methods_;
    return SQLITE_OK;
  }

  sqlite3_vfs* real_;
  sqlite3_vfs vfs_{};
  sqlite3_io_methods methods_{};
  std::uint64_t writes_ = 0;
  std::uint64_t failAt_ = 0;
  Fault fault_ = Fault::diskFull;
};

}  // namespace test_sqlite
