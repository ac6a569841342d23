#pragma once

// Files, programs and the environment, for the registry store and the Linux back ends.

#include "winglue/Text.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace winglue::glue {

std::optional<std::string> readFile(const std::filesystem::path& path);

// Replaces the file as a whole: a temporary file beside it, flushed to disk, then renamed over
// it, so a reader sees the old content or the new, never a part. Creates missing directories.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view content);

// The full path of the program found first in the colon-separated directories, "" when none.
std::string findProgram(std::string_view name, std::string_view searchPath);

// The value of the environment variable, "" when it is unset.
std::string environment(const char* name);

} // namespace winglue::glue
