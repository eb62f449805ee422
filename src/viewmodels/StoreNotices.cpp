/*
 * Turns a store's load report into at most one toast text, testing the special cases first because
 * the last return serves any other file that was kept aside.
 */
#include "viewmodels/StoreNotices.h"

#include "services/L10n.h"
#include "services/StoreFiles.h"

std::optional<QString> StoreNotices::loadNotice(const StoreLoadReport &report, const char *elements)
{
    if (report.isDraftTooLong && !report.keptAs)
        return L10n::tr("⚠️ 草稿超过 10 万字，未载入");
    // Past this check keptAs holds a value, so the returns below may dereference it.
    if (!report.keptAs)
        return std::nullopt;
    if (report.isDraftTooLong)
        return L10n::format("⚠️ 草稿超过 10 万字，未载入，已另存为 %@", {*report.keptAs});
    if (report.unreadableElements > 0 && elements)
        return L10n::formatCount(elements, nullptr, report.unreadableElements,
                                 {report.unreadableElements, *report.keptAs});
    return L10n::format("⚠️ 有文件已损坏，已另存为 %@", {*report.keptAs});
}
