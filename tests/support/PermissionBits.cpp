// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/PermissionBits.h"

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <initializer_list>

namespace saffrel::test {
namespace {

// Takes away the two capabilities that let root pass permission bits, either for one thread while
// an object lives or from the bounding set before an exec. Both lie below bit 32, so only the
// first of the two data words matters.
constexpr unsigned kOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

bool GetCaps(__user_cap_header_struct& header, __user_cap_data_struct (&data)[2]) {
    // Process id 0 means the calling thread. SetCaps needs this same filled header, so GetCaps has
    // to run first.
    header = {_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capget, &header, data) == 0;
}

bool SetCaps(__user_cap_header_struct& header, __user_cap_data_struct (&data)[2]) {
    return ::syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

PermissionBitsApply::PermissionBitsApply() {
    __user_cap_header_struct header{};
    __user_cap_data_struct data[2]{};
    if (!GetCaps(header, data)) return;
    savedEffective_ = data[0].effective;
    // Permission bits already apply, so lowered_ stays false and the destructor restores nothing.
    if ((data[0].effective & kOverrides) == 0) {
        active_ = true;
        return;
    }
    data[0].effective &= ~kOverrides;
    lowered_ = SetCaps(header, data);
    active_ = lowered_;
}

PermissionBitsApply::~PermissionBitsApply() {
    if (!lowered_) return;
    __user_cap_header_struct header{};
    __user_cap_data_struct data[2]{};
    // The sets are read again so that only the effective word is put back and the others keep
    // their present values.
    if (!GetCaps(header, data)) return;
    data[0].effective = savedEffective_;
    SetCaps(header, data);
}

bool DropPermissionOverrideForExec() {
    if (::geteuid() != 0) return true;  // an ordinary user's program gets neither at exec
    for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
        // A capability already gone is skipped, since dropping needs a privilege the process may
        // lack.
        if (::prctl(PR_CAPBSET_READ, cap, 0, 0, 0) == 0) continue;
        if (::prctl(PR_CAPBSET_DROP, cap, 0, 0, 0) != 0) return false;
    }
    return true;
}

}  // namespace saffrel::test
