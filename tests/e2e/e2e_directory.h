// What the end-to-end tests share: the launcher under test, and a fixture
// that gives each test a scratch directory of its own, with its files read
// and written.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/scratch_directory.h"

// The launcher's path: BB_BINARY, or the one on PATH.
inline std::string binary() { return std::getenv("BB_BINARY") ? std::getenv("BB_BINARY") : "battlebroker"; }

class InE2eDirectory : public ::testing::Test {
protected:
    std::string read(const std::string& name) const
    {
        std::ifstream in(dir + "/" + name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
    }
    // The names in the directory, sorted.
    std::vector<std::string> files() const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    ScratchDirectory scratch{"bb-e2e"};
    const std::string dir = scratch.path();
};
