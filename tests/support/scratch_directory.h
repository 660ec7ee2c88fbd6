// A fresh working directory for one test, removed afterwards, on the
// operating system's files.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "os/platform_posix.h"
#include "units/run_end.h"
#include "units/units.h"

namespace velkoran::test_support {

class ScratchDirectory : public ::testing::Test {
protected:
    void SetUp() override {
        units_ = std::make_unique<Units>(system_);
        previous_ = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "velkoran-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        path_ = std::filesystem::canonical(pattern);
        std::filesystem::current_path(path_);
    }

    void TearDown() override {
        units_->close_all();
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(path_);
    }

    static void write_file(const std::string& name, const std::string& bytes) {
        std::ofstream(name, std::ios::binary) << bytes;
    }

    static std::string read_file(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    [[nodiscard]] std::string absolute(const std::string& name) const { return (path_ / name).string(); }

    // The report of a failure on a file of the scratch directory, with the
    // line after it where one is given, as an anchored pattern.
    [[nodiscard]] std::string report(int number, const std::string& message, int unit,
                                     const std::string& name, const std::string& location = {}) const {
        return "velkoran: severe \\(" + std::to_string(number) + "\\): " + message + ", unit " +
               std::to_string(unit) + ", file " + absolute(name) + "\n" +
               (location.empty() ? "" : "velkoran: " + location + "\n") + "$";
    }

    Units& units() { return *units_; }

    // Runs `body` as a run runs it, where a death test runs it: a failure
    // raised in it is reported as a run reports it, and the process ends
    // with the run's exit status.
    template <class Body>
    [[noreturn]] void as_run(Body body) {
        system_.exit_process(run_to_its_end(*units_, [&] {
            body();
            return 0U;
        }));
    }

    std::filesystem::path path_;
    PosixPlatform system_;
    std::unique_ptr<Units> units_;

private:
    std::filesystem::path previous_;
};

}  // namespace velkoran::test_support
