/*
 * Turns the diagnosed cause of an empty phone list into the texts the views show. One switch fills
 * a hint that starts out blank, so whatever a case leaves alone stays at its default: no text and
 * no rescan offer. A command to run is stored in its own field and also woven into the
 * explanation, so both carry the same string.
 */
#include "viewmodels/DiscoveryHint.h"

#include "services/DiscoveryDiagnosis.h"
#include "services/L10n.h"

namespace {

// Debian's package, the platform the app ships for.
const QString kInstallCommand = QStringLiteral("sudo apt install avahi-daemon");

} // namespace

DiscoveryHint DiscoveryHint::of(const DiscoveryDiagnosis &diagnosis)
{
    using Cause = DiscoveryDiagnosis::Cause;
    DiscoveryHint hint;
    // Without a default label, a compiler that warns about unhandled enumerators can point out a
    // cause added later.
    switch (diagnosis.cause()) {
    case Cause::None:
        break;
    case Cause::Searching:
        hint.explanation = L10n::tr("正在查找身旁的 iPhone…");
        break;
    case Cause::ResponderMissing:
        hint.title = L10n::tr("未安装 avahi-daemon");
        hint.command = kInstallCommand;
        hint.explanation = L10n::format(
            "查找手机要用 DNS-SD 服务 avahi-daemon，但本机没有安装。请在终端里运行：%@", {hint.command});
        break;
    case Cause::ResponderStopped:
        hint.title = L10n::tr("avahi-daemon 未运行");
        hint.command = diagnosis.startCommand();
        hint.explanation =
            L10n::format("avahi-daemon 已安装但没有运行，所以找不到手机。请在终端里运行：%@", {hint.command});
        break;
    case Cause::ResponderRefused:
        hint.title = L10n::tr("avahi-daemon 拒绝了请求");
        // The responder's own words are quoted only when there are some, which avoids a pair of
        // empty brackets.
        hint.explanation =
            diagnosis.refusal().isEmpty()
                ? L10n::tr("avahi-daemon 拒绝了本应用的查找请求。请检查它的设置，然后重新扫描。")
                : L10n::format("avahi-daemon 拒绝了本应用的查找请求（%@）。请检查它的设置，然后重新扫描。",
                               {diagnosis.refusal()});
        hint.offersRescan = true;
        break;
    case Cause::NoNetwork:
        hint.title = L10n::tr("未连接网络");
        hint.explanation = L10n::tr("本机没有带地址的网络接口。请连上手机所在的 Wi-Fi 或有线网络。");
        break;
    case Cause::NothingAnswers:
        // The seconds shown come from the threshold constant, not from a clock: 15000 would read
        // as 15.
        hint.explanation = L10n::format(
            "已查找 %d 秒，仍未发现手机。可能是：手机上的「Tolvane」不在前台；防火墙拦截了 mDNS（UDP 5353 "
            "端口）；VPN 或隔离设备的 Wi-Fi（如访客网络）挡住了发现。可以重新扫描，或按地址连接。",
            {DiscoveryDiagnosis::kQuietBrowsingMs / 1000});
        hint.offersRescan = true;
        break;
    }
    return hint;
}
