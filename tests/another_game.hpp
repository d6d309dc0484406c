#pragma once

// A result entered by another game in the same folder: another process, which stores it with the
// store's own save_highscore and ends. True once it has ended, having stored it.

#include <cstdint>
#include <filesystem>
#include <string>

bool enter_from_another_game(const std::filesystem::path& dir, const std::string& name,
                             std::int64_t score);
