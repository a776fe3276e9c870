#pragma once

#include <linux/capability.h>
#include <optional>
#include <sys/syscall.h>
#include <thread>
#include <type_traits>
#include <unistd.h>

// Runs `work` on a thread of its own that has given up the rights by which root writes
// where the permissions say no, so that read-only cases hold when the tests run as
// root too. Capabilities belong to a thread: the rest of the process keeps them.
template <typename Work> std::invoke_result_t<Work> withoutPermissionOverride(Work work)
{
    std::optional<std::invoke_result_t<Work>> result;
    std::thread thread([&] {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
        if (::syscall(SYS_capget, &header, data) == 0) {
            for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
                data[capability / 32].effective &= ~(1u << (capability % 32));
            ::syscall(SYS_capset, &header, data);
        }
        result.emplace(work());
    });
    thread.join();
    return std::move(*result);
}
