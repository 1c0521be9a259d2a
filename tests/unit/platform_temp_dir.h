// A fresh directory for one test, removed with everything in it afterwards.
#pragma once

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "platform/fs.h"

namespace mora::platform {

class TempDir {
 public:
  TempDir() {
    std::string tmpl = "/tmp/mora_platform_XXXXXX";
    if (::mkdtemp(tmpl.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    path_ = tmpl;
  }
  ~TempDir() {
    if (auto status = removePath(path_, true); !status.ok()) ADD_FAILURE() << status.error();
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace mora::platform
