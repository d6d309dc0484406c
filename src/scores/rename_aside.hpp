#pragma once

// Renames a file to a name that must not exist yet, atomically where the platform can: 0 on
// success, else -1 with errno set. EINVAL or ENOSYS mean the file system or platform cannot
// refuse to replace, and the caller looks first (under the table's lock no other game makes
// these names).

#include <filesystem>

int rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to);
