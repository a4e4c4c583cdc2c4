#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testing_support {

// While the object lives, the calling thread's rights on files are checked
// as any user's are, also when the suite runs as root: root's rights to pass
// them by (to read and write any file, to search any folder) are set aside
// from the thread's effective rights, and given back at the end. So a file
// whose rights refuse a read is refused to root as well.
class PravaAkoPouzivatel {
 public:
  PravaAkoPouzivatel() {
    if (::syscall(SYS_capget, &hlavicka_, povodne_) != 0) return;
    __user_cap_data_struct obmedzene[2] = {povodne_[0], povodne_[1]};
    obmedzene[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    zmenene_ = ::syscall(SYS_capset, &hlavicka_, obmedzene) == 0;
  }
  ~PravaAkoPouzivatel() {
    if (zmenene_) ::syscall(SYS_capset, &hlavicka_, povodne_);
  }
  PravaAkoPouzivatel(const PravaAkoPouzivatel&) = delete;
  PravaAkoPouzivatel& operator=(const PravaAkoPouzivatel&) = delete;

 private:
  // pid 0: the calling thread.
  __user_cap_header_struct hlavicka_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct povodne_[2] = {};
  bool zmenene_ = false;
};

}  // namespace testing_support
