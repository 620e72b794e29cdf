// A benchmark case run in a child process of its own, so that the memory one case leaves in the
// heap is not used again by the next, whose peak would then not show it.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

// Runs `body` in a child process; true when the child ended with status 0.
template <class Body>
bool RunInOwnProcess(Body body) {
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        body();
        std::fflush(stdout);
        ::_exit(0);
    }
    int status = -1;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}
