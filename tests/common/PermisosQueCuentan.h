#pragma once
// While alive, file permissions stop the calling thread even when it runs
// as root (as continuous integration does): the capabilities that let it
// read and write past them are left out of its effective set, and given
// back after. Processes the thread starts meanwhile inherit the same set.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class TPermisosQueCuentan {
public:
    TPermisosQueCuentan()
    {
        if (::syscall(SYS_capget, &cabecera_, anteriores_) != 0)
            return;
        __user_cap_data_struct nuevos[2] = {anteriores_[0], anteriores_[1]};
        nuevos[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        bajados_ = ::syscall(SYS_capset, &cabecera_, nuevos) == 0;
    }
    ~TPermisosQueCuentan()
    {
        if (bajados_)
            ::syscall(SYS_capset, &cabecera_, anteriores_);
    }
    TPermisosQueCuentan(const TPermisosQueCuentan&) = delete;
    TPermisosQueCuentan& operator=(const TPermisosQueCuentan&) = delete;

private:
    __user_cap_header_struct cabecera_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct anteriores_[2]{};
    bool bajados_ = false;
};
