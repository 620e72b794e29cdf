// Several station programs at once, as child processes of the test: each is forked, waits until
// all are made, then runs its part and ends with its exit status. For the files that station
// programs on one log folder share.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <vector>

namespace oxbend_test {

// Runs `program`(0 .. count-1) in `count` child processes started together; `program` returns
// the child's exit status. True when every child exited with 0.
inline bool RunForkedPrograms(int count, const std::function<int(int)>& program) {
    int gate[2];
    if (::pipe(gate) != 0) {
        return false;
    }
    std::vector<pid_t> children;
    for (int n = 0; n < count; ++n) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(gate[1]);
            char go = 0;
            while (::read(gate[0], &go, 1) > 0) {
            }
            ::_exit(program(n));
        }
        children.push_back(child);
    }
    ::close(gate[0]);
    ::close(gate[1]);  // the gate opens for every child at once
    bool allWell = true;
    for (const pid_t child : children) {
        int status = -1;
        allWell = child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
                  WEXITSTATUS(status) == 0 && allWell;
    }
    return allWell;
}

}  // namespace oxbend_test
