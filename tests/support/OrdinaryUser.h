#pragma once
// A test's steps as an ordinary user, as a diver runs the program: a file's or a port's
// modes mean nothing to root. As root the effective user is nobody for the scope;
// otherwise the user stays.

#include <sys/types.h>
#include <unistd.h>

namespace kvl::test {

inline constexpr uid_t kNobody = 65534;

class AsOrdinaryUser {
public:
    AsOrdinaryUser() : switched_(geteuid() == 0 && setegid(kNobody) == 0 && seteuid(kNobody) == 0) {}
    ~AsOrdinaryUser()
    {
        if (switched_ && seteuid(0) == 0)
            (void)setegid(0);
    }
    AsOrdinaryUser(const AsOrdinaryUser&) = delete;
    AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

private:
    bool switched_;
};

} // namespace kvl::test
