// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace saffrel::test {

// Tests of unreadable folders must also run as root, whose capabilities otherwise override every
// permission bit. For its lifetime this lowers the calling thread's CAP_DAC_OVERRIDE and
// CAP_DAC_READ_SEARCH (kept in the permitted set, so they come back afterwards). Active() is false
// when permission bits still do not apply (the capabilities could not be lowered).
class PermissionBitsApply {
  public:
    PermissionBitsApply();
    ~PermissionBitsApply();
    PermissionBitsApply(const PermissionBitsApply&) = delete;
    PermissionBitsApply& operator=(const PermissionBitsApply&) = delete;

    bool Active() const { return active_; }

  private:
    bool lowered_ = false;
    bool active_ = false;
    unsigned savedEffective_ = 0;
};

// For a child about to exec: drops the two capabilities from the bounding set, so that the program
// it runs never has them, even as root. False when that is not allowed here.
bool DropPermissionOverrideForExec();

}  // namespace saffrel::test
