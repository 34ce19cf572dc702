#pragma once

#include <string>
#include <vector>
#include <sys/types.h>

namespace presslatency {

// One start of a program under measurement: forked and executed with the benchmark's
// environment, its output thrown away unless kept, ended with SIGTERM when this goes (SIGKILL
// if it is still there five seconds later).
class ChildProgram {
public:
    // Raises std::runtime_error when it cannot fork; a failing exec ends the child with 127.
    // `arguments` follow the program's name (wine's, say, then the Windows program's path).
    ChildProgram(const std::string& path, bool keepOutput,
                 const std::vector<std::string>& arguments = {});
    ~ChildProgram();
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    [[nodiscard]] pid_t pid() const { return m_pid; }
    // VmRSS from /proc, in KiB; 0 once the process is gone.
    [[nodiscard]] long residentKiB() const;
    // False when it has ended already.
    [[nodiscard]] bool running();
    void stop();

private:
    pid_t m_pid = -1;
};

} // namespace presslatency
