#pragma once
// Shared by the fuzz targets: a private working tree per fuzzing process (the input
// file, and TMPDIR two levels below it so that an entry climbing out of its unpacking
// folder lands somewhere we look), and checks that abort on what must never happen.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace fuzz {

// Writes the input as `name` in the private input folder, replacing the previous one.
std::filesystem::path write_input(const std::uint8_t* data, std::size_t size, const std::string& name);
// Aborts when the unpacking folder holds anything but plain files and folders.
void check_extraction(const std::filesystem::path& dir);
// Aborts when an unpacking folder was left behind or a file appeared anywhere in the
// working tree except the input.
void check_clean();
// Prints the message and aborts, so libFuzzer records the input.
[[noreturn]] void fail(const std::string& message);

}  // namespace fuzz
