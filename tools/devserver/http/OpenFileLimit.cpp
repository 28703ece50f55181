/*
 * Lifts the process's open-file limit and reports it as an int, INT_MAX when unlimited or
 * unreadable.
 */
#include "http/OpenFileLimit.h"

#include <sys/resource.h>

#include <algorithm>
#include <climits>

namespace kestrin::devserver {

int raiseOpenFileLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return INT_MAX;
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        // A failed raise leaves the old soft limit as the result.
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
    }
    if (limit.rlim_cur == RLIM_INFINITY) return INT_MAX;
    return int(std::min<rlim_t>(limit.rlim_cur, INT_MAX));
}

}  // namespace kestrin::devserver
