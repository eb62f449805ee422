#pragma once

#include <QString>

#include <optional>

struct StoreLoadReport;

namespace StoreNotices {

// The toast for a file a store's load found damaged and kept aside; `elements` is the one for a
// list of which only some items could not be read: a counted source text (QT_TRANSLATE_N_NOOP).
std::optional<QString> loadNotice(const StoreLoadReport &report, const char *elements = nullptr);

} // namespace StoreNotices
