#include "scores/table_watch.hpp"

// A page's table lives in its own IndexedDB, which only the page's own writes change (another
// tab's results reach it when it reads the store again), so there is nothing to watch.
struct TableWatch::Watcher {};

TableWatch::TableWatch(const std::filesystem::path& /*dir*/) {}

TableWatch::~TableWatch() = default;
